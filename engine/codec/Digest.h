#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <string_view>

namespace Tamsel {

// Digests as lower-case hex text.

// MD5: 32 digits.
String GetMD5Hex(const void* bytes, std::size_t length);
String GetMD5Hex(std::string_view bytes);
// SHA-256: 64 digits.
String GetSha256Hex(const void* bytes, std::size_t length);
String GetSha256Hex(std::string_view bytes);
// HMAC-SHA-256 (RFC 2104) of the message under the key: 64 digits.
String GetHmacSha256Hex(std::string_view key, std::string_view message);

} // namespace Tamsel
