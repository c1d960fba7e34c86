#include "engine/codec/HmacSha2.h"

#include <algorithm>
#include <cstring>

namespace Tamsel {

HmacSha2::HmacSha2(Sha2::EVariant variant, const void* key, std::size_t keyLength)
    : m_inner(variant), m_outer(variant), m_savedInner(variant), m_savedOuter(variant)
{
    Init(key, keyLength);
}

void HmacSha2::Init(const void* key, std::size_t keyLength)
{
    const std::size_t blockSize = m_inner.BlockSize();
    std::uint8_t block[Sha2::kMaxBlockSize] = {};
    // A key longer than a block is replaced by its digest; a shorter one is filled with zeros.
    if (keyLength > blockSize)
        Sha2::Digest(m_inner.GetVariant(), key, keyLength, block);
    else if (keyLength > 0)
        std::memcpy(block, key, keyLength);

    std::uint8_t pad[Sha2::kMaxBlockSize];
    for (std::size_t i = 0; i < blockSize; ++i)
        pad[i] = block[i] ^ 0x36;
    m_savedInner.Init();
    m_savedInner.Update(pad, blockSize);
    for (std::size_t i = 0; i < blockSize; ++i)
        pad[i] = block[i] ^ 0x5c;
    m_savedOuter.Init();
    m_savedOuter.Update(pad, blockSize);
    Reinit();
}

void HmacSha2::Reinit()
{
    m_inner = m_savedInner;
    m_outer = m_savedOuter;
}

void HmacSha2::Update(const void* bytes, std::size_t length)
{
    m_inner.Update(bytes, length);
}

void HmacSha2::Final(std::uint8_t* tag, std::size_t tagSize)
{
    std::uint8_t digest[Sha2::kMaxDigestSize];
    m_inner.Final(digest);
    m_outer.Update(digest, m_inner.DigestSize());
    m_outer.Final(digest);
    std::memcpy(tag, digest, std::min(tagSize, m_outer.DigestSize()));
}

void HmacSha2::Mac(Sha2::EVariant variant, const void* key, std::size_t keyLength, const void* message,
                   std::size_t length, std::uint8_t* tag, std::size_t tagSize)
{
    HmacSha2 context(variant, key, keyLength);
    context.Update(message, length);
    context.Final(tag, tagSize);
}

} // namespace Tamsel
