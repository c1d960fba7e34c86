#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Tamsel {

// Appends the byte as two upper-case hex digits.
void AppendHexByte(String& text, std::uint8_t byte);

// The dump layout shared by HexDump and Packet::DumpHex: 16 bytes a line, each line labelled
// "%08Xh: " with its line number, every byte written as a one-character marker and two upper-case
// hex digits, then (padded to 59 characters) two blanks, the printable bytes and a line feed.
// The marker function gives the character before byte i; the trailer, when not 0, is written
// right after the last byte.
String WriteHexDump(const std::uint8_t* bytes, std::size_t count, const std::function<char(std::size_t)>& marker,
                    char trailer = 0);

} // namespace Tamsel
