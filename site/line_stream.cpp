/*
 * Cuts the text written to a stream into lines. The buffer has no put area, so what is written
 * arrives through overflow or xsputn and is gathered in the open line.
 */
#include "site/line_stream.h"

namespace trovex::site {

// The base is built before `buffer_`, so it starts without one; rdbuf then attaches it and clears
// the error state a null buffer sets.
LineStream::LineStream(LineHandler line) : std::ostream(nullptr), buffer_(std::move(line)) { rdbuf(&buffer_); }

LineStream::~LineStream() { buffer_.flushOpenLine(); }

void LineStream::Buffer::flushOpenLine() {
    if (open_.empty()) return;
    line_(open_);
    open_.clear();
}

LineStream::Buffer::int_type LineStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    xsputn(&character, 1);
    return c;
}

std::streamsize LineStream::Buffer::xsputn(const char* text, std::streamsize count) {
    const std::string_view written(text, static_cast<std::size_t>(count));
    std::size_t from = 0;
    // With nothing open, "ab\ncd" hands on "ab" and keeps "cd"; "\n\n" hands on two empty lines.
    for (std::size_t end = written.find('\n'); end != std::string_view::npos; end = written.find('\n', from)) {
        open_.append(written.substr(from, end - from));
        line_(open_);
        open_.clear();
        from = end + 1;
    }
    open_.append(written.substr(from));
    return count;
}

}  // namespace trovex::site
