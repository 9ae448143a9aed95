/*
 * Fills a buffer from Windows' preferred system generator, which needs no algorithm handle here,
 * and throws on a failing status instead of returning the bytes.
 */
#include "page/random_bytes.h"

#include <windows.h>

#include <bcrypt.h>

#include <system_error>

namespace trovex::page {

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
    return bytes;
}

}  // namespace trovex::page
