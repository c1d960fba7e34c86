#pragma once

#include <cstddef>
#include <cstdint>

namespace Tamsel {

// SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-2). A context hashes one message at a time:
// Init (the constructor does it), any number of Updates, Final. The message length is counted in
// 64 bits, so messages of any size a process can hold hash correctly.
class Sha2 {
public:
    enum EVariant { SHA224, SHA256, SHA384, SHA512 };
    static constexpr std::size_t kMaxDigestSize = 64;
    static constexpr std::size_t kMaxBlockSize = 128;

    explicit Sha2(EVariant variant = SHA256);

    // Starts a new message.
    void Init();
    void Update(const void* bytes, std::size_t length);
    // Pads the message, writes the digest (DigestSize bytes) and leaves the context to be
    // initialised again.
    void Final(std::uint8_t* digest);
    // Init, Update and Final in one.
    static void Digest(EVariant variant, const void* bytes, std::size_t length, std::uint8_t* digest);

    EVariant GetVariant() const { return m_variant; }
    // 28, 32, 48 or 64 bytes.
    static std::size_t DigestSizeOf(EVariant variant);
    // 64 bytes for SHA-224 and SHA-256, 128 for SHA-384 and SHA-512.
    static std::size_t BlockSizeOf(EVariant variant);
    std::size_t DigestSize() const { return DigestSizeOf(m_variant); }
    std::size_t BlockSize() const { return BlockSizeOf(m_variant); }

private:
    void _Compress(const std::uint8_t* block);

    EVariant m_variant;
    std::uint64_t m_total = 0;    // bytes compressed in whole blocks
    std::size_t m_pending = 0;    // bytes waiting in the block buffer
    std::uint8_t m_block[kMaxBlockSize] = {};
    // Eight words; SHA-224 and SHA-256 use the low 32 bits of each.
    std::uint64_t m_state[8] = {};
};

} // namespace Tamsel
