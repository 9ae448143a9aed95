#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace trovex::win32 {

struct GdiObjectDeleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};

// Owns a font or a brush and deletes it with the window that used it.
template <typename Handle>
using UniqueGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace trovex::win32
