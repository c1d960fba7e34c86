#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The byte layout of a "UPkg" package; every integer is little-endian.
namespace Tamsel::PkgLayout {

constexpr std::size_t kHeaderSize = 20;      // reserved word, magic, version
constexpr std::size_t kMagicOffset = 4;
constexpr std::size_t kVersionOffset = 12;
constexpr std::size_t kTextFieldSize = 8;
constexpr std::size_t kReserved101 = 252;    // after the pack time of version "1.01"
constexpr std::size_t kCountOffset100 = 20;
constexpr std::size_t kCountOffset101 = 276;
constexpr std::size_t kRecordSize = 272;
constexpr std::size_t kPathSize = 260;       // zero-terminated, so at most 259 characters
constexpr std::size_t kSizeOffset = 260;
constexpr std::size_t kReservedOffset = 264;
constexpr std::size_t kDataOffset = 268;
constexpr std::size_t kGapAfterTable = 73;   // zero bytes between the table and the first entry

inline std::uint32_t ReadU32(const unsigned char* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

inline void WriteU32(unsigned char* bytes, std::uint32_t value) { std::memcpy(bytes, &value, sizeof(value)); }

} // namespace Tamsel::PkgLayout
