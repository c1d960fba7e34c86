#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "engine/packet/Packet.h"

#include <cstddef>
#include <cstdint>

typedef struct evp_pkey_st EVP_PKEY;

namespace Network {

// The RSA half of an encrypted service, shared by all its sessions. A server service holds its
// generated key pair and the public parts as bytes; a client service holds the methods the last
// server offered and encrypts session keys under the public key that the server sent.
class NetworkCryption : public Tamsel::Object {
public:
    static constexpr int kServerKeyBits = 1024;
    static constexpr unsigned long kServerPublicExponent = 1001;
    // Shorter server keys are refused: they can be factored.
    static constexpr int kMinPeerKeyBits = 1024;

    NetworkCryption() = default;
    ~NetworkCryption() override;
    NetworkCryption(const NetworkCryption&) = delete;
    NetworkCryption& operator=(const NetworkCryption&) = delete;

    // Server side: generates the key pair and fills the modulus, the exponent and the methods.
    // Client side: drops any key held. False when the key cannot be generated.
    bool InitializeRSA(bool serverSide);
    void FreeRSA();

    Tamsel::PacketPtr GetModulus() const { return m_modulus; }
    Tamsel::PacketPtr GetExponent() const { return m_exponent; }
    Tamsel::Vector<Tamsel::String> GetSymMethods() const;
    void SetSymMethods(const Tamsel::Vector<Tamsel::String>& methods);

    // The RSA-OAEP (SHA-1, MGF1, empty label) encryption of the session key under the server's
    // public key given by the unread bytes of the two packets (unsigned big-endian numbers).
    // Empty when the key is unusable or shorter than kMinPeerKeyBits.
    Tamsel::PacketPtr EncryptTheSessionKey(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent,
                                           const std::uint8_t* sessionKey, std::size_t keyLength) const;
    // Decrypts with the private key; length is in: the most bytes the destination takes, out: the
    // bytes written. False when it does not decrypt or does not fit.
    bool DecryptTheSessionKey(const std::uint8_t* encrypted, std::size_t encryptedLength, std::uint8_t* destination,
                              std::size_t& length) const;

    // The lower-case hex SHA-256 of the modulus bytes followed by the exponent bytes, as they
    // travel; a service can pin the server key it accepts by this text.
    static Tamsel::String KeyFingerprint(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent);

    // A random text of n characters drawn in turns from lower-case letters, upper-case letters,
    // digits and punctuation.
    static Tamsel::String RandomString(std::uint32_t n);

private:
    EVP_PKEY* m_key = nullptr;
    Tamsel::PacketPtr m_modulus;
    Tamsel::PacketPtr m_exponent;
    Tamsel::Vector<Tamsel::String> m_symMethods;
    // Client services replace the method list on every exchange, from any link's thread.
    mutable Tamsel::ThreadMutex m_methodsLock;
};

} // namespace Network
