/*
 * Takes an image file from its path to the operator's acceptance. loadImageFrom calls offerImage,
 * which calls readImageOrShowError, and an empty optional passes back up as soon as reading fails
 * or the operator declines. Texts are looked up through the operator, so they come in its
 * language.
 */
#include "firmware/image_load.h"

#include "core/utf8_path.h"
#include "firmware/image_from_file.h"
#include "firmware/image_texts.h"

#include <utility>
#include <variant>

namespace trovex {
namespace {

constexpr const char* kLoadImage = "Load image \"";  // fixed English, the same in both languages

// The lookup keeps a reference to `op`, so it must not outlive the operator.
TextLookup textsOf(const Operator& op) {
    return [&op](TextId id) { return op.text(id); };
}

}  // namespace

std::optional<LoadedImage> readImageOrShowError(Operator& op, const std::string& path) {
    ImageReading reading = readImageFile(path, textsOf(op));
    // get_if gives null when the variant holds the error box, which makes the std::get below
    // certain to succeed.
    if (auto* image = std::get_if<LoadedImage>(&reading)) return std::move(*image);
    const ErrorBoxText& failure = std::get<ErrorBoxText>(reading);
    op.showError(failure.text, failure.detail);
    return std::nullopt;
}

std::optional<LoadedImage> offerImage(Operator& op, const std::string& path) {
    std::optional<LoadedImage> image = readImageOrShowError(op, path);
    if (!image) return std::nullopt;
    const TextLookup text = textsOf(op);
    if (!op.confirm(questionText(descriptionText(image->description, text), text))) return std::nullopt;
    // Written only after a Yes, so a declined image leaves no such line in the log file.
    op.addLogFileLine(kLoadImage + path + "\"");
    return image;
}

std::string imageInfo(const LoadedImage& image, const Operator& op) {
    const TextLookup text = textsOf(op);
    // Only the file name is shown, while the log file's line carries the whole path.
    return imageInfoText(utf8FromPath(pathFromUtf8(image.path).filename()), descriptionText(image.description, text),
                         text);
}

std::optional<LoadedImage> loadImageFrom(Operator& op, const std::string& path) {
    std::optional<LoadedImage> image = offerImage(op, path);
    if (image) showImageInfo(op, imageInfo(*image, op));
    return image;
}

void showImageInfo(Operator& op, const std::string& description) {
    // Clearing first is what leaves the description alone in the view.
    op.clearLog();
    op.addLine(description);
}

}  // namespace trovex
