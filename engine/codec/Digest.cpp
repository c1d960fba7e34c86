#include "engine/codec/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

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
    static const unsigned char nothing = 0;
    unsigned char tag[EVP_MAX_MD_SIZE];
    unsigned int tagLength = 0;
    const auto* keyBytes = key.empty() ? &nothing : reinterpret_cast<const unsigned char*>(key.data());
    const auto* messageBytes = message.empty() ? &nothing : reinterpret_cast<const unsigned char*>(message.data());
    if (!HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), messageBytes, message.size(), tag, &tagLength))
        return String();
    return LowerHex(tag, tagLength);
}

} // namespace Tamsel
