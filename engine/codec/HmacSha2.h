#pragma once

#include "engine/codec/Sha2.h"

#include <cstddef>
#include <cstdint>

namespace Tamsel {

// HMAC (RFC 2104) over SHA-224, SHA-256, SHA-384 or SHA-512. Init prepares the key once; Reinit
// starts another message under the same key without preparing it again.
class HmacSha2 {
public:
    // Initialised with the key.
    HmacSha2(Sha2::EVariant variant, const void* key, std::size_t keyLength);

    void Init(const void* key, std::size_t keyLength);
    void Reinit();
    void Update(const void* bytes, std::size_t length);
    // Writes the first tagSize bytes of the tag (at most the digest size); Reinit before the next
    // message.
    void Final(std::uint8_t* tag, std::size_t tagSize);
    // Init, Update and Final in one.
    static void Mac(Sha2::EVariant variant, const void* key, std::size_t keyLength, const void* message,
                    std::size_t length, std::uint8_t* tag, std::size_t tagSize);

    std::size_t DigestSize() const { return m_inner.DigestSize(); }

private:
    Sha2 m_inner;
    Sha2 m_outer;
    // Both contexts right after their pad blocks.
    Sha2 m_savedInner;
    Sha2 m_savedOuter;
};

} // namespace Tamsel
