#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tamsel {

// Standard Base64 (RFC 4648) with "=" padding and no line breaks.
String Base64Encode(const void* bytes, std::size_t length);
// Decodes up to the first character that is not an ASCII letter, digit, "+" or "/" ("=", blanks,
// line breaks and bytes above 0x7F all end it); a missing final padding is accepted.
String Base64Decode(std::string_view text);

// Every byte as "=" and two upper-case hex digits.
String QuotedPrintableEncode(const void* bytes, std::size_t length);
// "=" with two hex digits (either case) becomes that byte; anything else passes through unchanged.
String QuotedPrintableDecode(std::string_view text);

// Two upper-case hex digits per byte.
String HexEncode(const void* bytes, std::size_t length);
// The bytes of an even-length text of upper-case hex digits; the empty string for any other text.
String HexDecode(std::string_view text);

// Lines of 16 bytes: "%08Xh: " with the line number, " %02X" per byte, two blanks and the
// printable bytes (others as "."). A negative length gives the empty string.
String HexDump(const void* bytes, std::int32_t length);

} // namespace Tamsel
