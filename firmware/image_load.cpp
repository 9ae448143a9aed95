#include "firmware/image_load.h"

#include "firmware/image_file.h"
#include "firmware/image_messages.h"
#include "firmware/image_reader.h"
#include "firmware/image_texts.h"

#include <optional>

namespace trovex {
namespace {

// Fixed English texts, the same in both languages.
constexpr const char* kFilterName = "File with firmware";
constexpr const char* kDialogTitle = "Selecting a file with firmware";
constexpr const char* kLoadImage = "Load image \"";

TextLookup textsOf(const Window& window) {
    return [&window](TextId id) { return window.text(id); };
}

void showFileError(Window& window, const ImageFileError& error, const std::string& path) {
    const ErrorBoxText box = fileErrorBox(error, path, textsOf(window));
    window.showError(box.text, box.detail);
}

// The file is held only while it is read.
std::optional<ImageDescription> readDescriptionOf(const std::string& path, const TextLookup& text) {
    ImageFile file(path);
    return readImageDescription(file, descriptionKeywords(text));
}

OpenFileRequest imageFileRequest(const Window& window, const std::filesystem::path& executableFolder) {
    return OpenFileRequest{
        .title = kDialogTitle,
        .filter = kFilterName + window.text(IDS_115),
        .defaultExtension = window.text(IDS_116),
        .initialName = window.text(IDS_117),
        .initialFolder = executableFolder.string(),
        .readOnly = true,
    };
}

// The accepted image becomes the one this run updates with. False, after the
// error box, when its payload cannot be copied: what came before stays and the
// firmware stays empty.
bool acceptImage(Window& window, SharedState& state, const std::string& path) {
    state.ProgFile = path;
    window.WriteLog(kLoadImage + path + "\"");
    window.setWindowCaption(window.windowCaption() + "  <" + std::filesystem::path(path).filename().string() + ">");
    window.setLoadImageCaption(window.text(IDS_118));
    window.setProgEnabled(true);
    try {
        ImageFile file(path);
        state.stmFirmWare = readFirmware(file);
        return true;
    } catch (const ImageFileError& error) {
        showFileError(window, error, path);
        return false;
    }
}

}  // namespace

ImageAnswer PutFileInfo(Window& window, SharedState& state, const std::string& fn) {
    const TextLookup text = textsOf(window);
    std::optional<ImageDescription> description;
    try {
        description = readDescriptionOf(fn, text);
    } catch (const ImageFileError& error) {
        showFileError(window, error, fn);
        return ImageAnswer::Failed;
    }
    if (!description) {
        window.showError(rejectionText(fn, text));
        return ImageAnswer::No;
    }
    const std::string s = descriptionText(*description, text);
    state.ImageInfo = imageInfoText(std::filesystem::path(fn).filename().string(), s, text);
    return window.confirm(questionText(s, text)) ? ImageAnswer::Yes : ImageAnswer::No;
}

void btLoadImageClick(Window& window, SharedState& state, const std::filesystem::path& executableFolder) {
    if (state.ImageInfo.empty()) {
        const std::optional<std::string> chosen = window.openFile(imageFileRequest(window, executableFolder));
        if (chosen) {
            switch (PutFileInfo(window, state, *chosen)) {
                case ImageAnswer::No:
                    state.ImageInfo.clear();
                    return;
                case ImageAnswer::Failed:
                    return;
                case ImageAnswer::Yes:
                    if (!acceptImage(window, state, *chosen)) return;
                    break;
            }
        }
    }
    window.clearLog();
    window.addLine(state.ImageInfo);
}

}  // namespace trovex
