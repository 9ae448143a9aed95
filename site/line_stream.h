#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace trovex::site {

// A stream that hands on whole lines: what is written is kept until its line end, then given to
// `line` without it. A line left open when the stream goes is given as it stands.
class LineStream : public std::ostream {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    explicit LineStream(LineHandler line);
    ~LineStream() override;
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(LineHandler line) : line_(std::move(line)) {}
        void flushOpenLine();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        LineHandler line_;
        std::string open_;
    };

    Buffer buffer_;
};

}  // namespace trovex::site
