#pragma once

#include "core/bytes.h"

#include <optional>

namespace trovex {

// The loader frame of a body (check byte and payload): the body escaped, then the end byte.
Bytes escapeLoaderBody(const Bytes& body);

// The body of the loader frame the bytes begin with, its escapes undone; none when the end
// byte is missing or an escape byte is last or followed by an unknown code. Bytes after the
// end byte are not read.
std::optional<Bytes> unescapeLoaderBody(const Bytes& received);

}  // namespace trovex
