#include "engine/codec/Digest.h"
#include "engine/codec/HmacSha2.h"
#include "engine/codec/Sha2.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

using namespace Tamsel;

namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

std::string Bytes(std::size_t count, char value)
{
    return std::string(count, value);
}

// Piece sizes that straddle block boundaries in every way: the message is fed in pieces of
// 1, 2, 3, 5, 63, 64, 65, 127, 128, 129 bytes, round and round.
template <class Feed>
void FeedInPieces(const std::string& message, Feed feed)
{
    static const std::size_t kPieces[] = {1, 2, 3, 5, 63, 64, 65, 127, 128, 129};
    std::size_t at = 0;
    for (std::size_t i = 0; at < message.size(); ++i) {
        const std::size_t piece = std::min(kPieces[i % std::size(kPieces)], message.size() - at);
        feed(message.data() + at, piece);
        at += piece;
    }
}

std::string DigestInPieces(Sha2::EVariant variant, const std::string& message)
{
    Sha2 context(variant);
    FeedInPieces(message, [&](const char* bytes, std::size_t count) { context.Update(bytes, count); });
    std::uint8_t digest[Sha2::kMaxDigestSize];
    context.Final(digest);
    return Hex(digest, context.DigestSize());
}

std::string OneShot(Sha2::EVariant variant, const std::string& message)
{
    std::uint8_t digest[Sha2::kMaxDigestSize];
    Sha2::Digest(variant, message.data(), message.size(), digest);
    return Hex(digest, Sha2::DigestSizeOf(variant));
}

const EVP_MD* OpenSslDigest(Sha2::EVariant variant)
{
    switch (variant) {
    case Sha2::SHA224: return EVP_sha224();
    case Sha2::SHA256: return EVP_sha256();
    case Sha2::SHA384: return EVP_sha384();
    case Sha2::SHA512: return EVP_sha512();
    }
    return nullptr;
}

constexpr Sha2::EVariant kVariants[] = {Sha2::SHA224, Sha2::SHA256, Sha2::SHA384, Sha2::SHA512};

} // namespace

TEST(Sha2, Fips180Vectors)
{
    const std::string abc = "abc";
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string four = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
    const std::string million = Bytes(1000000, 'a');
    const struct {
        Sha2::EVariant variant;
        const std::string& message;
        const char* digest;
    } cases[] = {
        {Sha2::SHA224, abc, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {Sha2::SHA224, two, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {Sha2::SHA224, million, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
        {Sha2::SHA256, abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Sha2::SHA256, two, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {Sha2::SHA256, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {Sha2::SHA384, abc,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {Sha2::SHA384, four,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {Sha2::SHA384, million,
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
        {Sha2::SHA512, abc,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
        {Sha2::SHA512, four,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
         "c7d329eeb6dd26545e96e55b874be909"},
        {Sha2::SHA512, million,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31b"
         "eb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Sha2::DigestSizeOf(c.variant) * 8 << " bits, " << c.message.size() << " bytes");
        EXPECT_EQ(OneShot(c.variant, c.message), c.digest);
        EXPECT_EQ(DigestInPieces(c.variant, c.message), c.digest);
    }
}

// Every length around the one- and two-block paddings, against OpenSSL; and a context that is
// initialised again hashes its next message from scratch.
TEST(Sha2, EveryPaddingLengthAndReuse)
{
    std::string message;
    for (int i = 0; i < 300; ++i)
        message += static_cast<char>(i * 31 + 7);
    for (const Sha2::EVariant variant : kVariants) {
        Sha2 reused(variant);
        for (std::size_t length = 0; length <= message.size(); ++length) {
            std::uint8_t expected[EVP_MAX_MD_SIZE];
            unsigned int expectedSize = 0;
            ASSERT_TRUE(EVP_Digest(message.data(), length, expected, &expectedSize, OpenSslDigest(variant), nullptr));
            std::uint8_t digest[Sha2::kMaxDigestSize];
            reused.Init();
            reused.Update(message.data(), length);
            reused.Final(digest);
            ASSERT_EQ(Hex(digest, reused.DigestSize()), Hex(expected, expectedSize))
                << Sha2::DigestSizeOf(variant) * 8 << " bits, " << length << " bytes";
        }
    }
}

// 2^29 bytes are 2^32 bits: a length counted in 32 bits would end in a field of zeros.
TEST(Sha2, MessagesOf512MiBAndMoreCountTheirWholeLength)
{
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    Sha2 context(Sha2::SHA512);
    for (int i = 0; i < 512; ++i)
        context.Update(zeros.data(), zeros.size());
    std::uint8_t digest[Sha2::kMaxDigestSize];
    context.Final(digest);
    EXPECT_EQ(Hex(digest, 64), "df68d060d2adafc2c4794407118f8116d000715233b2550302115556380d1d5b"
                               "018ebce1c7fa412a8bc5e01e097b33db64d1e9117b3f7bdd8925f09b6594590a");
}

TEST(HmacSha2, Rfc4231Vectors)
{
    const std::string longKey = Bytes(131, '\xaa');
    const struct {
        std::string key;
        std::string message;
        std::size_t tagSize;  // 0 for the whole digest
        const char* tags[4];  // SHA-224, SHA-256, SHA-384, SHA-512
    } cases[] = {
        {Bytes(20, '\x0b'), "Hi There", 0,
         {"896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22",
          "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
          "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
          "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4"
          "be9d914eeb61f1702e696c203a126854"}},
        {"Jefe", "what do ya want for nothing?", 0,
         {"a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
          "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
          "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
          "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
          "caeab1a34d4a6b4b636e070a38bce737"}},
        {Bytes(20, '\xaa'), Bytes(50, '\xdd'), 0,
         {"7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea",
          "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
          "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
          "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807"
          "b946a337bee8942674278859e13292fb"}},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
                     "\x18\x19"),
         Bytes(50, '\xcd'), 0,
         {"6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
          "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
          "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
          "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063"
          "a5f19741120c4f2de2adebeb10a298dd"}},
        {Bytes(20, '\x0c'), "Test With Truncation", 16,
         {"0e2aea68a90c8d37c988bcdb9fca6fa8", "a3b6167473100ee06e0c796c2955552b",
          "3abf34c3503b2a23a46efc619baef897", "415fad6271580a531d4179bc891d87a6"}},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First", 0,
         {"95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
          "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
          "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
          "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
          "95e64f73f63f0aec8b915a985d786598"}},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         0,
         {"3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1",
          "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
          "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
          "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15"
          "134676fb6de0446065c97440fa8c6a58"}},
    };
    for (const auto& c : cases) {
        for (std::size_t v = 0; v < std::size(kVariants); ++v) {
            const Sha2::EVariant variant = kVariants[v];
            SCOPED_TRACE(testing::Message() << Sha2::DigestSizeOf(variant) * 8 << " bits, " << c.message.substr(0, 20));
            const std::size_t tagSize = c.tagSize ? c.tagSize : Sha2::DigestSizeOf(variant);
            std::uint8_t tag[Sha2::kMaxDigestSize];
            HmacSha2::Mac(variant, c.key.data(), c.key.size(), c.message.data(), c.message.size(), tag, tagSize);
            EXPECT_EQ(Hex(tag, tagSize), c.tags[v]);

            // The same key for another message first, then this one in pieces after Reinit.
            HmacSha2 context(variant, c.key.data(), c.key.size());
            context.Update("other", 5);
            context.Final(tag, tagSize);
            context.Reinit();
            FeedInPieces(c.message, [&](const char* bytes, std::size_t count) { context.Update(bytes, count); });
            context.Final(tag, tagSize);
            EXPECT_EQ(Hex(tag, tagSize), c.tags[v]);
        }
    }
}
