#include "network/NetworkCryption.h"

#include "network/NetworkLog.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>

namespace Network {

namespace {

struct OpenSslDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
    void operator()(BIGNUM* number) const { BN_free(number); }
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
template <class T>
using OpenSslPtr = std::unique_ptr<T, OpenSslDeleter>;

OpenSslPtr<BIGNUM> NumberFromPacket(const Tamsel::PacketPtr& packet)
{
    if (!packet || packet->GetUnreadSize() == 0)
        return nullptr;
    return OpenSslPtr<BIGNUM>(BN_bin2bn(reinterpret_cast<const unsigned char*>(packet->GetReadPtr()),
                                        static_cast<int>(packet->GetUnreadSize()), nullptr));
}

Tamsel::PacketPtr PacketFromKeyNumber(EVP_PKEY* key, const char* name)
{
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1)
        return Tamsel::PacketPtr();
    OpenSslPtr<BIGNUM> number(raw);
    Tamsel::Vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(number.get())));
    BN_bn2bin(number.get(), bytes.data());
    Tamsel::PacketPtr packet(new Tamsel::Packet(static_cast<std::uint32_t>(bytes.size()), true));
    packet->writeInto(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return packet;
}

OpenSslPtr<EVP_PKEY> PublicKeyFromNumbers(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent)
{
    OpenSslPtr<BIGNUM> n = NumberFromPacket(modulus);
    OpenSslPtr<BIGNUM> e = NumberFromPacket(exponent);
    OpenSslPtr<OSSL_PARAM_BLD> builder(OSSL_PARAM_BLD_new());
    if (!n || !e || !builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
        return nullptr;
    OpenSslPtr<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(builder.get()));
    OpenSslPtr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1
        || EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return OpenSslPtr<EVP_PKEY>(key);
}

// OAEP with SHA-1 for both the digest and MGF1 and an empty label, as the peers expect.
bool SetOaepPadding(EVP_PKEY_CTX* context)
{
    return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_OAEP_PADDING) == 1
        && EVP_PKEY_CTX_set_rsa_oaep_md(context, EVP_sha1()) == 1
        && EVP_PKEY_CTX_set_rsa_mgf1_md(context, EVP_sha1()) == 1;
}

void AppendUnread(Tamsel::Vector<unsigned char>& bytes, const Tamsel::PacketPtr& packet)
{
    if (!packet)
        return;
    const auto* start = reinterpret_cast<const unsigned char*>(packet->GetReadPtr());
    bytes.insert(bytes.end(), start, start + packet->GetUnreadSize());
}

} // namespace

NetworkCryption::~NetworkCryption()
{
    FreeRSA();
}

void NetworkCryption::FreeRSA()
{
    EVP_PKEY_free(m_key);
    m_key = nullptr;
}

bool NetworkCryption::InitializeRSA(bool serverSide)
{
    if (m_key) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "RSA already initialized. ");
        FreeRSA();
    }
    if (!serverSide) {
        NETLOG(Tamsel::LOG_LEVEL_INFO, "for client side ");
        return true;
    }

    NETLOG(Tamsel::LOG_LEVEL_INFO, "bits: " << kServerKeyBits << ", exponent: " << kServerPublicExponent);
    OpenSslPtr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    OpenSslPtr<BIGNUM> exponent(BN_new());
    EVP_PKEY* key = nullptr;
    if (!context || !exponent || BN_set_word(exponent.get(), kServerPublicExponent) != 1
        || EVP_PKEY_keygen_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), kServerKeyBits) != 1
        || EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), exponent.get()) != 1
        || EVP_PKEY_generate(context.get(), &key) != 1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "RSA key generation failed");
        return false;
    }
    m_key = key;
    m_modulus = PacketFromKeyNumber(m_key, OSSL_PKEY_PARAM_RSA_N);
    m_exponent = PacketFromKeyNumber(m_key, OSSL_PKEY_PARAM_RSA_E);
    Tamsel::ScopedLock lock(m_methodsLock);
    m_symMethods.push_back("AES");
    return m_modulus && m_exponent;
}

Tamsel::Vector<Tamsel::String> NetworkCryption::GetSymMethods() const
{
    Tamsel::ScopedLock lock(m_methodsLock);
    return m_symMethods;
}

void NetworkCryption::SetSymMethods(const Tamsel::Vector<Tamsel::String>& methods)
{
    Tamsel::ScopedLock lock(m_methodsLock);
    m_symMethods = methods;
}

Tamsel::PacketPtr NetworkCryption::EncryptTheSessionKey(const Tamsel::PacketPtr& modulus,
                                                        const Tamsel::PacketPtr& exponent,
                                                        const std::uint8_t* sessionKey, std::size_t keyLength) const
{
    // The key is built per call rather than kept in the shared object, so links of one service
    // can exchange keys at the same time.
    OpenSslPtr<EVP_PKEY> key = PublicKeyFromNumbers(modulus, exponent);
    if (!key) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "server public key is not usable");
        return Tamsel::PacketPtr();
    }
    const int bits = EVP_PKEY_get_bits(key.get());
    if (bits < kMinPeerKeyBits) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "server public key too short: " << bits << " bits");
        return Tamsel::PacketPtr();
    }
    const int size = EVP_PKEY_get_size(key.get());
    if (static_cast<long long>(keyLength) >= static_cast<long long>(size) - 41) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "if RSA_PKCS1_OAEP_PADDING is used, szlen must be < RSA_size - 41");
        return Tamsel::PacketPtr();
    }

    OpenSslPtr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 || !SetOaepPadding(context.get()))
        return Tamsel::PacketPtr();
    Tamsel::Vector<unsigned char> encrypted(static_cast<std::size_t>(size));
    std::size_t encryptedLength = encrypted.size();
    if (EVP_PKEY_encrypt(context.get(), encrypted.data(), &encryptedLength, sessionKey, keyLength) != 1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "RSA encryption of the session key failed");
        return Tamsel::PacketPtr();
    }
    Tamsel::PacketPtr packet(new Tamsel::Packet(static_cast<std::uint32_t>(encryptedLength), true));
    packet->writeInto(encrypted.data(), static_cast<std::uint32_t>(encryptedLength));
    return packet;
}

bool NetworkCryption::DecryptTheSessionKey(const std::uint8_t* encrypted, std::size_t encryptedLength,
                                           std::uint8_t* destination, std::size_t& length) const
{
    if (!m_key || !encrypted || !destination)
        return false;
    OpenSslPtr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(m_key, nullptr));
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 || !SetOaepPadding(context.get()))
        return false;
    Tamsel::Vector<unsigned char> decrypted(static_cast<std::size_t>(EVP_PKEY_get_size(m_key)));
    std::size_t decryptedLength = decrypted.size();
    if (EVP_PKEY_decrypt(context.get(), decrypted.data(), &decryptedLength, encrypted, encryptedLength) != 1
        || decryptedLength > length) {
        OPENSSL_cleanse(decrypted.data(), decrypted.size());
        return false;
    }
    std::copy(decrypted.begin(), decrypted.begin() + static_cast<std::ptrdiff_t>(decryptedLength), destination);
    OPENSSL_cleanse(decrypted.data(), decrypted.size());
    length = decryptedLength;
    return true;
}

Tamsel::String NetworkCryption::KeyFingerprint(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent)
{
    Tamsel::Vector<unsigned char> bytes;
    AppendUnread(bytes, modulus);
    AppendUnread(bytes, exponent);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1)
        return Tamsel::String();
    static constexpr char kHex[] = "0123456789abcdef";
    Tamsel::String text;
    for (unsigned int i = 0; i < digestLength; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

Tamsel::String NetworkCryption::RandomString(std::uint32_t n)
{
    static constexpr const char* kClasses[] = {
        "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789", "!#$%&()*+,-./:;<=>?@[]^_{|}~"};
    static constexpr std::size_t kClassSizes[] = {26, 26, 10, 28};

    auto randomIndex = [](std::size_t size) {
        unsigned char bytes[2] = {};
        if (RAND_bytes(bytes, sizeof(bytes)) != 1)
            return std::size_t{0};
        return ((std::size_t{bytes[0]} << 8) | bytes[1]) % size;
    };

    Tamsel::String text;
    const std::uint32_t perTurn = n >= 4 ? n / 4 : 1;
    for (std::size_t cls = 0; text.size() < n; cls = (cls + 1) % 4) {
        for (std::uint32_t i = 0; i < perTurn && text.size() < n; ++i)
            text += kClasses[cls][randomIndex(kClassSizes[cls])];
    }
    return text;
}

} // namespace Network
