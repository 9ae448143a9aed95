#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace trovex::cli {

// A file opened to be read whole, one implementation per system. Opening never waits (for a
// FIFO's writer, a terminal's carrier) and takes no terminal as the program's own; what the file
// is, is asked of the opened file and never of its name again.
class OpenedFile {
public:
    virtual ~OpenedFile() = default;

    virtual bool isRegular() const = 0;
    // As the system tells it: the files of /proc say 0 and hold more.
    virtual std::uintmax_t size() const = 0;
    // Up to `room` bytes into `into`: how many, 0 at the end; none after an error.
    virtual std::optional<std::size_t> read(char* into, std::size_t room) = 0;
};

// The file at `path`, or the system's reason it cannot be opened.
std::variant<std::unique_ptr<OpenedFile>, std::string> openToRead(const std::filesystem::path& path);

}  // namespace trovex::cli
