#include "engine/codec/Sha2.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tamsel {

namespace {

// The first 64 bits of the fractional parts of the cube roots of the first 80 primes. SHA-256
// uses the first 32 bits of the first 64 of them, which are these values' upper halves.
constexpr std::uint64_t kRoundConstants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// The first 64 bits of the fractional parts of the square roots of the first 8 primes (SHA-512;
// SHA-256 takes their upper halves) and of the 9th to 16th primes (SHA-384; SHA-224 takes the
// lower halves).
constexpr std::uint64_t kFirstPrimesRoots[8] = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};
constexpr std::uint64_t kNextPrimesRoots[8] = {
    0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
    0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4,
};

// What tells the two families apart: word width, rounds and the rotation amounts.
struct Family32 {
    using Word = std::uint32_t;
    static constexpr int kRounds = 64;
    static Word Constant(int t) { return static_cast<Word>(kRoundConstants[t] >> 32); }
    static Word BigSigma0(Word x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
    static Word BigSigma1(Word x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
    static Word SmallSigma0(Word x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
    static Word SmallSigma1(Word x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }
};

struct Family64 {
    using Word = std::uint64_t;
    static constexpr int kRounds = 80;
    static Word Constant(int t) { return kRoundConstants[t]; }
    static Word BigSigma0(Word x) { return std::rotr(x, 28) ^ std::rotr(x, 34) ^ std::rotr(x, 39); }
    static Word BigSigma1(Word x) { return std::rotr(x, 14) ^ std::rotr(x, 18) ^ std::rotr(x, 41); }
    static Word SmallSigma0(Word x) { return std::rotr(x, 1) ^ std::rotr(x, 8) ^ (x >> 7); }
    static Word SmallSigma1(Word x) { return std::rotr(x, 19) ^ std::rotr(x, 61) ^ (x >> 6); }
};

template <class Word>
Word LoadBigEndian(const std::uint8_t* bytes)
{
    Word value = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        value = static_cast<Word>(value << 8) | bytes[i];
    return value;
}

template <class Word>
void StoreBigEndian(Word value, std::uint8_t* bytes)
{
    for (std::size_t i = sizeof(Word); i-- > 0;) {
        bytes[i] = static_cast<std::uint8_t>(value);
        value = static_cast<Word>(value >> 8);
    }
}

template <class Family>
void CompressBlock(std::uint64_t (&state)[8], const std::uint8_t* block)
{
    using Word = typename Family::Word;
    Word schedule[Family::kRounds];
    for (int t = 0; t < 16; ++t)
        schedule[t] = LoadBigEndian<Word>(block + t * sizeof(Word));
    for (int t = 16; t < Family::kRounds; ++t)
        schedule[t] = Family::SmallSigma1(schedule[t - 2]) + schedule[t - 7] + Family::SmallSigma0(schedule[t - 15]) +
                      schedule[t - 16];

    Word a = static_cast<Word>(state[0]), b = static_cast<Word>(state[1]), c = static_cast<Word>(state[2]),
         d = static_cast<Word>(state[3]), e = static_cast<Word>(state[4]), f = static_cast<Word>(state[5]),
         g = static_cast<Word>(state[6]), h = static_cast<Word>(state[7]);
    for (int t = 0; t < Family::kRounds; ++t) {
        const Word t1 = h + Family::BigSigma1(e) + ((e & f) ^ (~e & g)) + Family::Constant(t) + schedule[t];
        const Word t2 = Family::BigSigma0(a) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const Word results[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state[i] = static_cast<Word>(static_cast<Word>(state[i]) + results[i]);
}

bool IsWide(Sha2::EVariant variant)
{
    return variant == Sha2::SHA384 || variant == Sha2::SHA512;
}

} // namespace

Sha2::Sha2(EVariant variant) : m_variant(variant)
{
    Init();
}

std::size_t Sha2::DigestSizeOf(EVariant variant)
{
    switch (variant) {
    case SHA224: return 28;
    case SHA256: return 32;
    case SHA384: return 48;
    case SHA512: return 64;
    }
    return 0;
}

std::size_t Sha2::BlockSizeOf(EVariant variant)
{
    return IsWide(variant) ? 128 : 64;
}

void Sha2::Init()
{
    for (int i = 0; i < 8; ++i) {
        switch (m_variant) {
        case SHA224: m_state[i] = kNextPrimesRoots[i] & 0xffffffffu; break;
        case SHA256: m_state[i] = kFirstPrimesRoots[i] >> 32; break;
        case SHA384: m_state[i] = kNextPrimesRoots[i]; break;
        case SHA512: m_state[i] = kFirstPrimesRoots[i]; break;
        }
    }
    m_total = 0;
    m_pending = 0;
}

void Sha2::_Compress(const std::uint8_t* block)
{
    if (IsWide(m_variant))
        CompressBlock<Family64>(m_state, block);
    else
        CompressBlock<Family32>(m_state, block);
    m_total += BlockSize();
}

void Sha2::Update(const void* bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    const std::size_t blockSize = BlockSize();
    if (m_pending > 0) {
        const std::size_t taken = std::min(length, blockSize - m_pending);
        std::memcpy(m_block + m_pending, next, taken);
        m_pending += taken;
        next += taken;
        length -= taken;
        if (m_pending < blockSize)
            return;
        _Compress(m_block);
        m_pending = 0;
    }
    for (; length >= blockSize; next += blockSize, length -= blockSize)
        _Compress(next);
    if (length > 0)
        std::memcpy(m_block, next, length);
    m_pending = length;
}

void Sha2::Final(std::uint8_t* digest)
{
    const std::size_t blockSize = BlockSize();
    // The length field: 64 bits for SHA-224 and SHA-256, 128 for SHA-384 and SHA-512.
    const std::size_t lengthField = blockSize / 8;
    const std::uint64_t bytes = m_total + m_pending;

    std::uint8_t tail[2 * kMaxBlockSize] = {};
    std::memcpy(tail, m_block, m_pending);
    tail[m_pending] = 0x80;
    const std::size_t tailSize = m_pending + 1 + lengthField <= blockSize ? blockSize : 2 * blockSize;
    std::uint8_t* field = tail + tailSize - lengthField;
    if (lengthField == 16)
        StoreBigEndian<std::uint64_t>(bytes >> 61, field);
    StoreBigEndian<std::uint64_t>(bytes << 3, field + lengthField - 8);
    for (std::size_t at = 0; at < tailSize; at += blockSize)
        _Compress(tail + at);

    std::uint8_t whole[kMaxDigestSize];
    for (int i = 0; i < 8; ++i) {
        if (IsWide(m_variant))
            StoreBigEndian<std::uint64_t>(m_state[i], whole + i * 8);
        else
            StoreBigEndian<std::uint32_t>(static_cast<std::uint32_t>(m_state[i]), whole + i * 4);
    }
    std::memcpy(digest, whole, DigestSize());
    m_pending = 0;
}

void Sha2::Digest(EVariant variant, const void* bytes, std::size_t length, std::uint8_t* digest)
{
    Sha2 context(variant);
    context.Update(bytes, length);
    context.Final(digest);
}

} // namespace Tamsel
