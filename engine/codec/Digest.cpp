#include "engine/codec/Digest.h"

#include "engine/codec/HmacSha2.h"

#include <openssl/evp.h>

namespace Tamsel {

namespace {

String LowerHex(const unsigned char* digest, unsigned int length)
{
    constexpr char kDigits[] = "0123456789abcdef";
    String text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}

String DigestHex(const EVP_MD* type, const void* bytes, std::size_t length)
{
    static const unsigned char nothing = 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!EVP_Digest(bytes ? bytes : &nothing, bytes ? length : 0, digest, &digestLength, type, nullptr))
        return String();
    return LowerHex(digest, digestLength);
}

} // namespace

String GetMD5Hex(const void* bytes, std::size_t length)
{
    return DigestHex(EVP_md5(), bytes, length);
}

String GetMD5Hex(std::string_view bytes)
{
    return GetMD5Hex(bytes.data(), bytes.size());
}

String GetSha256Hex(const void* bytes, std::size_t length)
{
    return DigestHex(EVP_sha256(), bytes, length);
}

String GetSha256Hex(std::string_view bytes)
{
    return GetSha256Hex(bytes.data(), bytes.size());
}

String GetHmacSha256Hex(std::string_view key, std::string_view message)
{
    std::uint8_t tag[Sha2::kMaxDigestSize];
    const std::size_t tagSize = Sha2::DigestSizeOf(Sha2::SHA256);
    HmacSha2::Mac(Sha2::SHA256, key.data(), key.size(), message.data(), message.size(), tag, tagSize);
    return LowerHex(tag, static_cast<unsigned int>(tagSize));
}

} // namespace Tamsel
