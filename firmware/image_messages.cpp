/*
 * Words the error boxes for images that were refused or could not be read. The failed step picks
 * the opening sentence, and the error number picks the reason under it.
 */
#include "firmware/image_messages.h"

#include <cerrno>
#include <system_error>

namespace trovex {
namespace {

std::string reason(const ImageFileError& error, const TextLookup& text) {
    // Tested first because 0 is no system error: it marks a file that ended too early, and the
    // system's message for it would speak of success.
    if (error.error() == 0) return text(TextId::fileTruncated);
    // How the lock, taken without waiting, says that another program holds the file.
    if (error.step() == ImageFileError::Step::Open && error.error() == EWOULDBLOCK) return text(TextId::fileBusy);
    return std::system_category().message(error.error());
}

}  // namespace

std::string rejectionText(const std::string& path, const TextLookup& text) {
    return text(TextId::filePrefix) + path + text(TextId::noFirmwareInFile);
}

ErrorBoxText fileErrorBox(const ImageFileError& error, const std::string& path, const TextLookup& text) {
    // The opening text, the path and the closing quote are joined in that order, so the catalogue
    // texts must supply the words around the path.
    const TextId opening = error.step() == ImageFileError::Step::Open ? TextId::cannotOpenFile : TextId::cannotReadFile;
    return {text(opening) + path + text(TextId::closingQuote), reason(error, text)};
}

}  // namespace trovex
