// The session's internal messages: heartbeat, session-key exchange and the payload cipher.

#include "network/NetworkSessionBase.h"

#include "engine/core/Clock.h"
#include "engine/system/PerfTime.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkCryption.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"
#include "protocol/FrameHeader.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace Network {

namespace {

bool SameFingerprint(const Tamsel::String& a, const Tamsel::String& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool NetworkSessionBase::_IsEncryptedClient() const
{
    return GetProtocolType() == eProtocolTCPS && !m_service->IsServer;
}

bool NetworkSessionBase::_IsEncryptedServer() const
{
    return GetProtocolType() == eProtocolTCPS && m_service->IsServer;
}

Tamsel::PacketPtr NetworkSessionBase::_MakeSendPublicKey() const
{
    const NetworkCryption* cryption = _IsEncryptedServer() ? m_service->GetCryption() : nullptr;
    if (!cryption || !cryption->GetModulus() || !cryption->GetExponent())
        return Tamsel::PacketPtr();
    return ProtocolNetworkInternal::MakePacket_SendPublicKey(*cryption->GetModulus(), *cryption->GetExponent(),
                                                             cryption->GetSymMethods());
}

bool NetworkSessionBase::_AwaitsSessionKey() const
{
    return GetProtocolType() == eProtocolTCPS && !IsSessionKeyReady() && !IsShuttingDown();
}

bool NetworkSessionBase::_CheckHandshakeTimeOut()
{
    if (!_AwaitsSessionKey())
        return false;
    if (Tamsel::MonotonicMilliseconds() - m_createdAtMs < kHandshakeTimeOutMs)
        return false;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "session key exchange timed out, Service Name: " << m_service->Name);
    ShutDown(eLinkCloseInvalidPacketFormat, true);
    return true;
}

// ---- heartbeat ---------------------------------------------------------------------------------

void NetworkSessionBase::On_RequestPing(std::int64_t time)
{
    _SendInternalMsg(ePacketInternal, ProtocolNetworkInternal::MakePacket_ResponsePong(time));
}

void NetworkSessionBase::On_ResponsePong(std::int64_t time)
{
    m_missedPongs.store(0, std::memory_order_relaxed);
    // Modular on 32 bits, so a clock that wrapped between ping and pong still gives the span.
    const std::uint32_t span =
        static_cast<std::uint32_t>(Tamsel::GetPerfTimeMs()) - static_cast<std::uint32_t>(time);
    const std::int32_t roundTrip =
        static_cast<std::int32_t>(std::min<std::uint32_t>(span, std::numeric_limits<std::int32_t>::max()));
    ++m_pongsReceived;
    m_averageRoundTrip =
        (m_averageRoundTrip * static_cast<float>(m_pongsReceived - 1) + static_cast<float>(roundTrip))
        / static_cast<float>(m_pongsReceived);
    m_lastRoundTrip = roundTrip;
    _OnRecvPong();
}

// ---- session-key exchange ----------------------------------------------------------------------

void NetworkSessionBase::On_SendPublicKey(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent,
                                          const Tamsel::Vector<Tamsel::String>& methods)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!_IsEncryptedClient() || IsSessionKeyReady()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "unexpected SendPublicKey ignored");
        return;
    }
    NetworkCryption* cryption = m_service->GetCryption();
    if (!cryption) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "No NetworkCryption");
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    cryption->SetSymMethods(methods);

    if (!m_service->PinnedKeyFingerprint.empty()
        && !SameFingerprint(NetworkCryption::KeyFingerprint(modulus, exponent), m_service->PinnedKeyFingerprint)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "server key does not match the pinned fingerprint, Service Name: "
                                            << m_service->Name);
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }

    m_sessionKey.fill(0);
    if (RAND_bytes(m_sessionKey.data(), static_cast<int>(kSessionKeyBytes)) != 1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "RAND_bytes failed ");
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    const Tamsel::PacketPtr encrypted =
        cryption->EncryptTheSessionKey(modulus, exponent, m_sessionKey.data(), kSessionKeyBytes);
    if (!encrypted) {
        // Nothing goes out under a key the client cannot trust; the link closes so that the
        // application's reconnect logic can run.
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    m_symMethod = "AES";
    m_keySizes = {static_cast<std::int32_t>(kSessionKeyBytes)};
    m_cipherModes = {"CBC"};
    _SendInternalMsg(ePacketInternal, ProtocolNetworkInternal::MakePacket_ResponseSessionKey(
                                          *encrypted, m_symMethod, m_keySizes, m_cipherModes));
    _ActivateSessionKey();
}

void NetworkSessionBase::On_ResponseSessionKey(const Tamsel::PacketPtr& encryptedKey, const Tamsel::String& method,
                                               const Tamsel::Vector<std::int32_t>& keySizes,
                                               const Tamsel::Vector<Tamsel::String>& modes)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "method: " << method);
    if (!_IsEncryptedServer() || IsSessionKeyReady()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "unexpected ResponseSessionKey ignored");
        return;
    }
    const NetworkCryption* cryption = m_service->GetCryption();
    if (!cryption)
        return;
    const auto accepted = cryption->GetSymMethods();
    if (std::find(accepted.begin(), accepted.end(), method) == accepted.end()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "unsupported method, shutdown ");
        _SendInternalMsg(ePacketInternal, ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod());
        ShutDown(eLinkCloseInvalidPacketFormat, false);
        return;
    }
    m_symMethod = method;
    m_keySizes = keySizes;
    m_cipherModes = modes;

    std::size_t length = kSessionKeyBytes;
    if (!cryption->DecryptTheSessionKey(encryptedKey->GetReadPtr(), encryptedKey->GetUnreadSize(),
                                        m_sessionKey.data(), length)
        || length != kSessionKeyBytes) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "invalid session key, shutdown" << ", Service Name: " << m_service->Name);
        ShutDown(eLinkCloseInvalidPacketFormat, false);
        return;
    }
    _ActivateSessionKey();
}

void NetworkSessionBase::On_UnsupportedSymMethod()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

void NetworkSessionBase::_ActivateSessionKey()
{
    m_sessionKeyReady.store(true, std::memory_order_release);
    if (_SendHeldFrames())
        _CreateLinkEventHandler();
}

bool NetworkSessionBase::_SendHeldFrames()
{
    {
        // Frames sent while the key was missing go first, in their order; senders that arrive
        // meanwhile wait on the lock and follow them.
        Tamsel::ScopedLock lock(m_heldLock);
        while (!m_heldFrames.empty()) {
            const SHeldFrame held = m_heldFrames.front();
            m_heldFrames.pop_front();
            if (!_SendFrame(held.frame, held.limit, true)) {
                // Their senders were told these frames went out: the link must not go on
                // without them, and takes no more.
                NETLOG(Tamsel::LOG_LEVEL_ERROR, "frame held for the session key could not be sent, closing the link; "
                                                    << m_heldFrames.size() << " more dropped");
                m_heldFrames.clear();
                m_heldFramesLost = true;
                break;
            }
        }
        if (!m_heldFramesLost) {
            m_applicationFramesOpen.store(true, std::memory_order_release);
            return true;
        }
    }
    ShutDown(eLinkCloseInitWriteError, true);
    return false;
}

// ---- payload cipher ----------------------------------------------------------------------------

bool NetworkSessionBase::_SymmetricEncrypt_AES(std::uint8_t* data, std::uint32_t n, std::uint32_t& outLength)
{
    if (!IsSessionKeyReady() || n == 0 || !data)
        return false;
    const std::uint32_t padded = static_cast<std::uint32_t>(PaddedCipherLength(n));
    if (!AesCbcEncryptInPlace(m_sessionKey.data(), data, padded)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Unable to set encryption key in AES ");
        return false;
    }
    outLength = padded;
    return true;
}

bool NetworkSessionBase::_SymmetricDecrypt_AES(std::uint8_t* data, std::uint32_t n, std::uint32_t& outLength)
{
    if (!IsSessionKeyReady() || n == 0 || !data || n % kCipherBlockBytes != 0)
        return false;
    if (!AesCbcDecryptInPlace(m_sessionKey.data(), data, n)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Unable to set encryption key in AES ");
        return false;
    }
    outLength = n;
    return true;
}

} // namespace Network
