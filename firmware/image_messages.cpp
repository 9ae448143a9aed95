#include "firmware/image_messages.h"

#include <cerrno>
#include <system_error>

namespace trovex {
namespace {

std::string reason(const ImageFileError& error, const TextLookup& text) {
    if (error.error() == 0) return text(IDS_223);
    // How the lock, taken without waiting, says that another program holds the file.
    if (error.step() == ImageFileError::Step::Open && error.error() == EWOULDBLOCK) return text(IDS_224);
    return std::system_category().message(error.error());
}

}  // namespace

std::string rejectionText(const std::string& path, const TextLookup& text) {
    return text(IDS_100) + path + text(IDS_101);
}

ErrorBoxText fileErrorBox(const ImageFileError& error, const std::string& path, const TextLookup& text) {
    const TextId opening = error.step() == ImageFileError::Step::Open ? IDS_220 : IDS_221;
    return {text(opening) + path + text(IDS_222), reason(error, text)};
}

}  // namespace trovex
