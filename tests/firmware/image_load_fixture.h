#pragma once

#include "core/bytes.h"
#include "core/shared_state.h"
#include "core/unique_fd.h"
#include "firmware/image_load.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/recording_window.h"

#include <fcntl.h>
#include <sys/file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace trovex {

// What loading an image may change, seen together.
struct LoadState {
    std::string ImageInfo;
    std::string ProgFile;
    Bytes stmFirmWare;
    std::vector<std::string> log;
    std::vector<std::string> logFile;
    std::string caption;
    std::string loadImageCaption;
    bool progEnabled;
    bool operator==(const LoadState&) const = default;
    friend void PrintTo(const LoadState& s, std::ostream* out) {
        *out << "ImageInfo=\"" << s.ImageInfo << "\" ProgFile=\"" << s.ProgFile << "\" firmware "
             << s.stmFirmWare.size() << " bytes, " << s.log.size() << " log lines, " << s.logFile.size()
             << " log file lines, caption \"" << s.caption << "\", button \"" << s.loadImageCaption << "\", prog "
             << s.progEnabled;
    }
};

// The file opened and locked as another program holds it; invalid when the lock is refused.
inline UniqueFd holdFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) fd.reset();
    return fd;
}

// The "Load image" button on the recording window, with image files in a fresh folder.
class ImageLoadFixture {
protected:
    test::FreshFolder folder{"trovex-image-test"};
    RecordingWindow window;
    SharedState state;

    std::string writeFile(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = folder.path() / name;
        test::writeFileBytes(path, bytes);
        return path.string();
    }

    // A click on "Load image" that chooses `path` in the dialog and answers the question.
    void load(const std::string& path, bool yes = true) {
        window.openFileAnswers.push_back(path);
        window.confirmAnswers.push_back(yes);
        btLoadImageClick(window, state, folder.path());
    }

    LoadState loadState() const {
        return {state.ImageInfo, state.ProgFile, state.stmFirmWare,       window.log,
                window.logFile,  window.caption, window.loadImageCaption, window.progEnabled};
    }

    // True when the load left nothing holding the file.
    static bool isClosed(const std::string& path) { return holdFile(path).valid(); }

    std::vector<RecordingWindow::Box> errorBoxes() const {
        std::vector<RecordingWindow::Box> errors;
        for (const auto& box : window.boxes) {
            if (box.kind == RecordingWindow::BoxKind::Error) errors.push_back(box);
        }
        return errors;
    }
};

}  // namespace trovex
