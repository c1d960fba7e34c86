#include "network/SessionCipher.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace Network {

namespace {

SessionIV MakeDefaultIV()
{
    SessionIV iv{};
    for (std::size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<std::uint8_t>(i);
    return iv;
}

SessionIV& CurrentIV()
{
    static SessionIV iv = MakeDefaultIV();
    return iv;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

bool RunCbc(bool encrypt, const std::uint8_t* key, std::uint8_t* data, std::size_t length)
{
    if (!key || !data || length % kCipherBlockBytes != 0 || length > static_cast<std::size_t>(INT_MAX))
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, GetSessionIV().data(), encrypt ? 1 : 0)
            != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;
    int written = 0;
    if (length && EVP_CipherUpdate(context.get(), data, &written, data, static_cast<int>(length)) != 1)
        return false;
    int finalBytes = 0;
    return EVP_CipherFinal_ex(context.get(), data + written, &finalBytes) == 1
        && static_cast<std::size_t>(written + finalBytes) == length;
}

} // namespace

const SessionIV& GetSessionIV()
{
    return CurrentIV();
}

void SetSessionIV(const SessionIV& iv)
{
    CurrentIV() = iv;
}

bool AesCbcEncryptInPlace(const std::uint8_t* key, std::uint8_t* data, std::size_t length)
{
    return RunCbc(true, key, data, length);
}

bool AesCbcDecryptInPlace(const std::uint8_t* key, std::uint8_t* data, std::size_t length)
{
    return RunCbc(false, key, data, length);
}

} // namespace Network
