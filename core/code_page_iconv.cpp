#include "core/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace trovex {
namespace {

constexpr const char* kAnsi = "WINDOWS-1251";
constexpr const char* kUtf8 = "UTF-8";

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Converts `input`, putting `replacement` in place of every sequence the
// target cannot take (or the source does not define) and going on after it.
std::string convert(const char* to, const char* from, std::string_view input, std::string_view replacement,
                    std::size_t skipOnError) {
    iconv_t raw = iconv_open(to, from);
    if (raw == reinterpret_cast<iconv_t>(-1)) return {};
    std::unique_ptr<void, IconvCloser> cd(raw);

    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(raw, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: an unmappable or incomplete sequence.
        out.append(replacement);
        std::size_t skip = skipOnError;
        if (skipOnError == 0) {  // a UTF-8 sequence: skip the lead byte and its continuation bytes
            skip = 1;
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
        }
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
    }
    return out;
}

}  // namespace

std::string ansiToUtf8(const Bytes& ansi) {
    const std::string_view input(reinterpret_cast<const char*>(ansi.data()), ansi.size());
    return convert(kUtf8, kAnsi, input, "\xEF\xBF\xBD", 1);
}

Bytes utf8ToAnsi(std::string_view utf8) {
    const std::string out = convert(kAnsi, kUtf8, utf8, "?", 0);
    return Bytes(out.begin(), out.end());
}

bool codePageConvertible(const char* name) {
    for (const auto& [to, from] : {std::pair{kUtf8, name}, std::pair{name, kUtf8}}) {
        const iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(cd);
    }
    return true;
}

bool ansiConvertible() {
    static const bool convertible = codePageConvertible(kAnsi);
    return convertible;
}

}  // namespace trovex
