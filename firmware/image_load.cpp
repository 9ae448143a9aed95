#include "firmware/image_load.h"

#include "core/utf8_path.h"
#include "firmware/firmware_payload.h"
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

TextLookup textsOf(const Operator& op) {
    return [&op](TextId id) { return op.text(id); };
}

void showFileError(Operator& op, const ImageFileError& error, const std::string& path) {
    const ErrorBoxText box = fileErrorBox(error, path, textsOf(op));
    op.showError(box.text, box.detail);
}

// The file is held only while it is read.
std::optional<ImageDescription> readDescriptionOf(const std::string& path, const TextLookup& text) {
    ImageFile file(path);
    return readImageDescription(file, descriptionKeywords(text));
}

OpenFileRequest imageFileRequest(const Operator& op, const std::filesystem::path& initialFolder) {
    return OpenFileRequest{
        .title = kDialogTitle,
        .filter = kFilterName + op.text(TextId::imageFileFilter),
        .defaultExtension = op.text(TextId::imageExtension),
        .initialName = op.text(TextId::imageInitialName),
        .initialFolder = utf8FromPath(initialFolder),
        .readOnly = true,
    };
}

// The accepted image, logged and read again for its firmware. Nothing, after the error box,
// when the firmware cannot be read: the image stays accepted, without firmware.
std::optional<LoadedImage> acceptImage(Operator& op, const std::string& path, const std::string& description) {
    op.WriteLog(kLoadImage + path + "\"");
    try {
        ImageFile file(path);
        return makeLoadedImage(path, description, readFirmware(file));
    } catch (const ImageFileError& error) {
        showFileError(op, error, path);
        return std::nullopt;
    }
}

}  // namespace

ImageAnswer PutFileInfo(Operator& op, const std::string& fn, std::string& description) {
    const TextLookup text = textsOf(op);
    std::optional<ImageDescription> found;
    try {
        found = readDescriptionOf(fn, text);
    } catch (const ImageFileError& error) {
        showFileError(op, error, fn);
        return ImageAnswer::Failed;
    }
    if (!found) {
        op.showError(rejectionText(fn, text));
        return ImageAnswer::No;
    }
    const std::string shown = descriptionText(*found, text);
    description = imageInfoText(utf8FromPath(pathFromUtf8(fn).filename()), shown, text);
    return op.confirm(questionText(shown, text)) ? ImageAnswer::Yes : ImageAnswer::No;
}

ImageLoadOutcome loadImage(Operator& op, const std::filesystem::path& initialFolder) {
    ImageLoadOutcome outcome;
    const std::optional<std::string> chosen = op.openFile(imageFileRequest(op, initialFolder));
    if (chosen) {
        if (PutFileInfo(op, *chosen, outcome.description) != ImageAnswer::Yes) return {};
        outcome.accepted = true;
        outcome.path = *chosen;
        outcome.image = acceptImage(op, *chosen, outcome.description);
        if (!outcome.image) return outcome;  // the log view stays as it was
    }
    showImageInfo(op, outcome.description);
    return outcome;
}

void showImageInfo(Operator& op, const std::string& description) {
    op.clearLog();
    op.addLine(description);
}

}  // namespace trovex
