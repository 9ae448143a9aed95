#include "firmware/image_load.h"

#include "core/utf8_path.h"
#include "firmware/image_from_file.h"
#include "firmware/image_texts.h"

#include <utility>
#include <variant>

namespace trovex {
namespace {

// Fixed English texts, the same in both languages.
constexpr const char* kFilterName = "File with firmware";
constexpr const char* kDialogTitle = "Selecting a file with firmware";
constexpr const char* kLoadImage = "Load image \"";

TextLookup textsOf(const Operator& op) {
    return [&op](TextId id) { return op.text(id); };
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

// The image file at `path`; nothing, after its error box, when it cannot be read.
std::optional<LoadedImage> readOrShowError(Operator& op, const std::string& path) {
    ImageReading reading = readImageFile(path, textsOf(op));
    if (auto* image = std::get_if<LoadedImage>(&reading)) return std::move(*image);
    const ErrorBoxText& failure = std::get<ErrorBoxText>(reading);
    op.showError(failure.text, failure.detail);
    return std::nullopt;
}

// The image at `path` put to the operator with its description; on Yes, logged as loaded.
// Nothing after its error box or a No.
std::optional<LoadedImage> offerImage(Operator& op, const std::string& path) {
    std::optional<LoadedImage> image = readOrShowError(op, path);
    if (!image) return std::nullopt;
    const TextLookup text = textsOf(op);
    if (!op.confirm(questionText(descriptionText(image->description, text), text))) return std::nullopt;
    op.WriteLog(kLoadImage + path + "\"");
    return image;
}

// What "View info" shows: a line naming the file, then the image's description.
std::string imageInfo(const LoadedImage& image, const TextLookup& text) {
    return imageInfoText(utf8FromPath(pathFromUtf8(image.path).filename()), descriptionText(image.description, text),
                         text);
}

}  // namespace

ImageLoadOutcome loadImage(Operator& op, const std::filesystem::path& initialFolder) {
    ImageLoadOutcome outcome;
    const std::optional<std::string> chosen = op.openFile(imageFileRequest(op, initialFolder));
    if (chosen) {
        const std::optional<LoadedImage> offered = offerImage(op, *chosen);
        if (!offered) return {};
        outcome.accepted = true;
        outcome.path = *chosen;
        outcome.description = imageInfo(*offered, textsOf(op));
        // The window updates with what the file holds once the question is answered. When that
        // cannot be read the image stays accepted, without firmware, and the log view as it was.
        outcome.image = readOrShowError(op, *chosen);
        if (!outcome.image) return outcome;
    }
    showImageInfo(op, outcome.description);
    return outcome;
}

std::optional<LoadedImage> loadImageFrom(Operator& op, const std::string& path) {
    std::optional<LoadedImage> image = offerImage(op, path);
    if (image) showImageInfo(op, imageInfo(*image, textsOf(op)));
    return image;
}

void showImageInfo(Operator& op, const std::string& description) {
    op.clearLog();
    op.addLine(description);
}

}  // namespace trovex
