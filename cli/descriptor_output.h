#pragma once

#include <mutex>
#include <ostream>
#include <streambuf>

namespace trovex::cli {

// Output straight to a file descriptor, for the standard streams: a write that a stop signal
// interrupts, as on a full pipe or a terminal that holds its output, is taken up again, where the
// C library's streams fail for good and drop every later line, the summary's too. (The stop
// handlers leave system calls interruptible, so that a question waiting for its answer ends with
// the stop.) Nothing is buffered, and threads may share it, as they share the standard streams.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd) : fd_(fd) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    int fd_;
    std::mutex mutex_;
};

// `stream` writes to `buffer` while this lives, and to its own buffer again before `buffer` goes.
class StreamRedirection {
public:
    StreamRedirection(std::ostream& stream, std::streambuf& buffer) : stream_(stream), own_(stream.rdbuf(&buffer)) {}
    ~StreamRedirection() {
        stream_.flush();
        stream_.rdbuf(own_);
    }
    StreamRedirection(const StreamRedirection&) = delete;
    StreamRedirection& operator=(const StreamRedirection&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* own_;
};

}  // namespace trovex::cli
