#include "cli/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace trovex::cli {

bool writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;  // nothing written and no word why
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    const std::lock_guard lock(mutex_);
    return writeWhole(fd_, std::string_view(text, static_cast<std::size_t>(count))) ? count : 0;
}

}  // namespace trovex::cli
