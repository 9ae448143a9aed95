/*
 * Opens an existing file and keeps its handle in `Hold`, so the hold lasts as long as the handle
 * is open.
 */
#include "tests/support/held_file.h"

#include "core/windows/unique_handle.h"
#include "core/windows/wide_text.h"

namespace trovex::test {

struct HeldFile::Hold {
    UniqueHandle handle;
};

HeldFile::HeldFile() = default;

HeldFile::HeldFile(const std::string& path) {
    // Share mode 0 makes other opens to read, write or delete fail.
    UniqueHandle handle(CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return;
    hold_ = std::make_unique<Hold>(Hold{std::move(handle)});
}

HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;
HeldFile::~HeldFile() = default;

}  // namespace trovex::test
