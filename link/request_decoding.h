#pragma once

#include "core/bytes.h"
#include "link/loader_frame_codec.h"
#include "link/normal_frame_codec.h"

#include <optional>

namespace trovex {

// Reading a written request back by the name of its format, for the tests and benchmarks
// that read the wire this way; the codecs do it.
inline std::optional<Bytes> decodeNormalRequest(const Bytes& write) { return normal_frame::decodeRequest(write); }
inline std::optional<Bytes> decodeLoaderRequest(const Bytes& write) { return loader_frame::decodeRequest(write); }

}  // namespace trovex
