#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Network {

// The payload cipher of encrypted sessions: AES-128 in CBC mode, no padding scheme, a fixed
// initialisation vector shared by both ends of every link.
using SessionIV = std::array<std::uint8_t, 16>;
constexpr std::size_t kSessionKeyBytes = 16;
constexpr std::size_t kCipherBlockBytes = 16;

// The vector in use; by default byte i holds i (00 01 ... 0F). The start-up sets it from the
// configuration before any session exists; it is never logged.
const SessionIV& GetSessionIV();
void SetSessionIV(const SessionIV& iv);

// n rounded up to a whole number of cipher blocks.
constexpr std::size_t PaddedCipherLength(std::size_t n)
{
    return (n + kCipherBlockBytes - 1) / kCipherBlockBytes * kCipherBlockBytes;
}

// Encrypt or decrypt length bytes in place (length a whole number of blocks). False when the
// cipher cannot be set up or length is not a multiple of 16.
bool AesCbcEncryptInPlace(const std::uint8_t* key, std::uint8_t* data, std::size_t length);
bool AesCbcDecryptInPlace(const std::uint8_t* key, std::uint8_t* data, std::size_t length);

} // namespace Network
