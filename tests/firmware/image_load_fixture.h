#pragma once

#include "app/form/image_dialog_load.h"
#include "core/bytes.h"
#include "firmware/image_load.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/held_file.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/recording_operator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trovex {

// What loading an image may change, seen together: what the load came to, and the log.
struct LoadState {
    bool accepted = false;
    std::string path;
    std::string description;
    std::optional<Bytes> firmware;
    std::vector<std::string> log;
    std::vector<std::string> logFile;
    bool operator==(const LoadState&) const = default;
    friend void PrintTo(const LoadState& s, std::ostream* out) {
        *out << (s.accepted ? "accepted" : "not accepted") << " path=\"" << s.path << "\" description=\""
             << s.description << "\" firmware ";
        if (s.firmware)
            *out << s.firmware->size() << " bytes, ";
        else
            *out << "none, ";
        *out << s.log.size() << " log lines, " << s.logFile.size() << " log file lines";
    }
};

// Loading an image with the recording operator and the window's scripted dialog, with image
// files in a fresh folder.
class ImageLoadFixture {
protected:
    test::FreshFolder folder{"trovex-image-test"};
    RecordingOperator op;
    RecordingDialogs dialogs{op};
    ImageLoadOutcome loaded;  // what the last load came to

    std::string writeFile(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = folder.path() / name;
        test::writeFileBytes(path, bytes);
        return path.string();
    }

    // A "Load image" that chooses `path` in the dialog and answers the question.
    void load(const std::string& path, bool yes = true) {
        dialogs.openFileAnswers.push_back(path);
        op.confirmAnswers.push_back(yes);
        loaded = loadImageFromDialog(op, dialogs, folder.path());
    }

    LoadState loadState() const {
        return {loaded.accepted,
                loaded.path,
                loaded.description,
                loaded.image ? std::optional(loaded.image->firmware) : std::nullopt,
                op.log,
                op.logFile};
    }

    // True when the load left nothing holding the file.
    static bool isClosed(const std::string& path) { return test::HeldFile(path).valid(); }

    std::vector<RecordingOperator::Box> errorBoxes() const {
        std::vector<RecordingOperator::Box> errors;
        for (const auto& box : op.boxes) {
            if (box.kind == RecordingOperator::BoxKind::Error) errors.push_back(box);
        }
        return errors;
    }
};

}  // namespace trovex
