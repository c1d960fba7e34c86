#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>

namespace Tamsel::Utf8 {

// The engine's own UTF-8 coder. It works unit by unit: surrogates are neither paired nor split,
// and a four-byte sequence is cut to its low 16 bits.

// Decodes `length` bytes. A sequence cut off by the end of the input becomes one U+FFFD; the
// decoder never reads past `length`.
WString Decode(const char* bytes, std::size_t length);

// Encodes every unit in one to three bytes.
String Encode(const char16_t* units, std::size_t count);

} // namespace Tamsel::Utf8
