#pragma once

#include "core/bytes.h"

#include <cstdint>
#include <exception>

namespace trovex {

// Why an image file could not be read: the step that failed and the system's
// errno for it, 0 when the file ends before the bytes a read asks for.
class ImageFileError : public std::exception {
public:
    enum class Step { Open, Read };

    ImageFileError(Step step, int error) : step_(step), error_(error) {}
    Step step() const { return step_; }
    int error() const { return error_; }
    const char* what() const noexcept override {
        return step_ == Step::Open ? "image file open failed" : "image file read failed";
    }

private:
    Step step_;
    int error_;
};

// Random access to an image's bytes. Every read is checked against the size
// here, so no reader can pass the end.
class ImageSource {
public:
    virtual ~ImageSource() = default;

    virtual std::uint64_t size() const = 0;

    // Exactly `count` bytes from `offset`. Throws ImageFileError (Read) when the
    // range passes the end or the bytes cannot be had.
    Bytes read(std::uint64_t offset, std::uint64_t count);

protected:
    // Only ever asked for a range inside the size.
    virtual Bytes readInside(std::uint64_t offset, std::uint64_t count) = 0;
};

}  // namespace trovex
