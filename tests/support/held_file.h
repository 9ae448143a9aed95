#pragma once

#include <memory>
#include <string>

namespace trovex::test {

// A file opened and held as another program holds it: locked on Linux, opened without sharing
// on Windows. Invalid when the system refuses the hold, as it does while someone else holds the
// file. The hold ends with the object.
class HeldFile {
public:
    HeldFile();
    explicit HeldFile(const std::string& path);
    HeldFile(HeldFile&&) noexcept;
    HeldFile& operator=(HeldFile&&) noexcept;
    ~HeldFile();

    bool valid() const { return hold_ != nullptr; }

private:
    struct Hold;  // the system's handle on the file
    std::unique_ptr<Hold> hold_;
};

}  // namespace trovex::test
