/*
 * Sends stream output straight to the descriptor; single characters from overflow also pass
 * through xsputn, so one lock covers both.
 */
#include "cli/descriptor_output.h"

#include "cli/whole_write.h"

namespace trovex::cli {

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    // An eof carries no character: nothing is written, and the result still means success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    const std::lock_guard lock(mutex_);
    return writeWhole(fd_, std::string_view(text, static_cast<std::size_t>(count))) ? count : 0;
}

}  // namespace trovex::cli
