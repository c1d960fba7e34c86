#pragma once

#include "engine/core/Object.h"
#include "engine/core/ThreadMutex.h"
#include "network/ILinkEventHandler.h"
#include "network/INetworkSession.h"
#include "network/InetAddr.h"
#include "network/SplitReassembler.h"
#include "network/StreamReceiveBuffer.h"
#include "network/http/HttpMessageParser.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace Network {

// The common core of every engine's sessions. It knows nothing of sockets: it turns messages into
// frames and hands finished blocks to the engine's _init_write, cuts the bytes the engine read
// into frames and delivers them to the link's handler, splits and reassembles large packets, runs
// the internal messages (heartbeat, session-key exchange) and encrypts payloads on TCPS.
//
// What an engine supplies:
// - the session is built with its service (or gets it through _AttachService), which counts the
//   link, and gets its addresses before any data moves;
// - _init_write writes a packet's unread bytes, and those of the packets linked after it, after
//   everything handed over before, from any thread; false when it refuses;
// - every stream read is passed to _ParseReceivedStream with its StreamReceiveBuffer (at most one
//   read of a session at a time); a false return means ShutDown(6, notify);
// - _CreateLinkEventHandler (usually _AttachLinkEventHandler, with a counted reference that keeps
//   the session alive) right when the link opens, except on TCPS, where the key exchange calls
//   it; on a TCPS server the engine sends _MakeSendPublicKey() through _SendInternalMsg when the
//   link opens;
// - ShutDown starts with _BeginShutDown and calls _NotifyClose when asked to; the link's end calls
//   _EndLinkSession while the engine still holds the session;
// - its session timer calls _CheckHandshakeTimeOut, and its pong timer _HandlePongTimeOut.
class NetworkSessionBase : public INetworkSession,
                           public Tamsel::Object,
                           public ProtocolNetworkInternal::ICallbackReceiver {
public:
    static constexpr std::uint64_t kHandshakeTimeOutMs = 10000;

    explicit NetworkSessionBase(ServiceInfo* service);
    ~NetworkSessionBase() override;
    NetworkSessionBase(const NetworkSessionBase&) = delete;
    NetworkSessionBase& operator=(const NetworkSessionBase&) = delete;

    // INetworkSession
    ProtocolType GetProtocolType() const override;
    std::int32_t GetMsgEncoding() const override;
    ServiceInfo* GetServiceInfo() const override { return m_service; }
    Tamsel::String GetWorkerName() const override { return "Global"; }
    bool IsMigrating() const override { return m_migrating.load(std::memory_order_acquire); }
    bool SendMsgBinaryNoHeader(Tamsel::PacketPtr packet) override;
    bool SendMsgBinaryNoHeader(const void* bytes, std::uint32_t length) override;
    bool SendMsgBinaryRawTCP(const void* bytes, std::uint32_t length) override;
    bool SendMsgPacket(Tamsel::PacketPtr packet) override;
    bool SendMsgPacketForBroadcast(Tamsel::PacketPtr packet) override;
    bool SendMsgString(const Tamsel::String& text) override;
    bool SendHttpRequest(const SHttpRequest& request) override;
    bool SendHttpResponse(const SHttpResponse& response) override;
    SRawAddr GetRemoteAddress() const override;
    SRawAddr GetLocalAddress() const override;
    OutMsgQueue& GetOutMsgQueue() override { return m_outQueue; }
    void SetOutMsgHighWaterMark(std::uint32_t count) override { m_outMsgHighWaterMark = count; }
    std::uint32_t GetOutMsgHighWaterMark() const { return m_outMsgHighWaterMark; }

    // Engine side.
    virtual bool _init_write(Tamsel::PacketPtr packet) = 0;
    virtual void _CreateLinkEventHandler() = 0;
    virtual void _OnRecvPong() = 0;

    // Consumes what it can of the received bytes and delivers the messages. True: keep the rest
    // and call again with more bytes. False: the stream is broken.
    bool _ParseRecvDataAndNotify(const Tamsel::PacketPtr& data);
    // The same for a stream read into its receive buffer, which learns how large the message
    // under way is when the parser knows it.
    bool _ParseReceivedStream(StreamReceiveBuffer& buffer);
    // For engines that write datagrams in bulk: the packet at the front of the out queue, with the
    // packets behind it linked after it (Packet's next link) while their unread sizes together stay
    // below MaxPacketSize. Nothing leaves the queue. False when it is empty.
    bool _PrepareBestEndeavorSendDataBlock(Tamsel::PacketPtr& output);
    // Sends a whole frame (length field already right) with the given kind, split when too large;
    // never encrypted, never held.
    bool _SendInternalMsg(std::uint16_t kind, Tamsel::PacketPtr packet);
    // The SendPublicKey message of this session's TCPS server service, or empty without one.
    Tamsel::PacketPtr _MakeSendPublicKey() const;
    // On a client service with a gateway template, the first connection sends it as raw bytes
    // before anything else: its written "\r\n" as line ends, %1 the service's host, %2 its port.
    void _SendGatewayLine();
    // TCPS: closes a link whose key exchange has not finished within kHandshakeTimeOutMs of its
    // creation (reason 6). True when it did.
    bool _CheckHandshakeTimeOut();
    // A TCPS link still open without its session key: the one whose time-out is still to check.
    bool _AwaitsSessionKey() const;
    // The pong timer expired: counts the miss and shuts the link down (reason 8) when the handler
    // says so, or after the third miss without a handler.
    void _HandlePongTimeOut();

    void SetAddresses(const InetAddr& local, const InetAddr& remote);
    void SetMigrating(bool migrating) { m_migrating.store(migrating, std::memory_order_release); }
    LinkEventHandlerPtr GetLinkEventHandler() const;
    bool IsLinkHandlerCreated() const;
    bool IsShuttingDown() const;
    bool IsSessionKeyReady() const { return m_sessionKeyReady.load(std::memory_order_acquire); }
    std::uint32_t GetWrongPacketCount() const { return m_wrongPacketCount; }

    // Heartbeat record.
    std::uint32_t GetPongsReceived() const { return m_pongsReceived; }
    std::int32_t GetLastRoundTrip() const { return m_lastRoundTrip; }
    float GetAverageRoundTrip() const { return m_averageRoundTrip; }
    std::int32_t GetPingInterval() const { return m_pingInterval; }
    std::int32_t GetPongWait() const { return m_pongWait; }
    std::int32_t GetMissedPongs() const { return m_missedPongs.load(std::memory_order_relaxed); }

protected:
    // For an engine that makes its sessions before it knows their service: gives a session built
    // without one its service, which counts the link, before any data moves. Once only.
    void _AttachService(ServiceInfo* service);
    // Asks the manager for the link's handler, gives it the counted reference to the session
    // (the engine's own), calls OnReadyToServe and marks the handler created. A handler made while
    // the link was shut down with notification gets no session and hears OnClose instead, as every
    // handler of a closed link does. False, after an Error line, when the manager gives none; false
    // at once without a reference.
    bool _AttachLinkEventHandler(ILinkEventHandlerManager* manager, const NetworkSessionPtr& counted);
    // The end of every link, once OnClose has been told (or was not to be): the handler gives its
    // session back, and one attached later gets none.
    void _EndLinkSession();
    // The first call logs the reason, marks the session shutting down and returns true; later
    // calls log that it already was and return false.
    bool _BeginShutDown(std::uint8_t reason);
    void _NotifyClose(std::uint8_t reason);

    // Encrypt or decrypt n bytes in place with the session key, over n rounded up to 16 (the
    // caller provides that room); the padded length comes back in outLength.
    bool _SymmetricEncrypt_AES(std::uint8_t* data, std::uint32_t n, std::uint32_t& outLength);
    bool _SymmetricDecrypt_AES(std::uint8_t* data, std::uint32_t n, std::uint32_t& outLength);

    // ProtocolNetworkInternal::ICallbackReceiver
    void On_ResponsePong(std::int64_t time) override;
    void On_ResponseSessionKey(const Tamsel::PacketPtr& encryptedKey, const Tamsel::String& method,
                               const Tamsel::Vector<std::int32_t>& keySizes,
                               const Tamsel::Vector<Tamsel::String>& modes) override;
    void On_RequestPing(std::int64_t time) override;
    void On_SendPublicKey(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent,
                          const Tamsel::Vector<Tamsel::String>& methods) override;
    void On_UnsupportedSymMethod() override;

private:
    enum class EHold { eSendNow, eHeld, eRefused };
    struct SHeldFrame {
        Tamsel::PacketPtr frame;
        std::uint32_t limit;
    };

    bool _RefuseWhenShuttingDown() const;
    // Log why a send cannot go out and return false.
    static bool _RefuseTooLong(std::uint64_t size);
    static bool _RefuseUnframedProtocol(ProtocolType protocol);
    // An application frame: held on TCPS until the key is set, then sent with _SendFrame.
    bool _SendApplicationFrame(Tamsel::PacketPtr frame, std::uint32_t limit);
    bool _SendFrame(Tamsel::PacketPtr frame, std::uint32_t limit, bool mayEncrypt);
    bool _WriteCounted(const Tamsel::PacketPtr& packet);
    bool _EncryptFrame(Tamsel::PacketPtr& frame);
    bool _SendInternalAutoSplitLarge(Tamsel::PacketPtr packet);
    // TCPS before the key is set: keeps the frame for later (or refuses it when too many wait).
    EHold _HoldUntilKeyReady(const Tamsel::PacketPtr& frame, std::uint32_t limit);
    void _ActivateSessionKey();
    // Sends the held frames in order; on a failure closes the link and gives false.
    bool _SendHeldFrames();

    bool _ConsumeGatewayLine(Tamsel::Packet& data, bool& waitForMore);
    bool _WriteText(const Tamsel::String& text);
    // Every complete HTTP message in the data, in order; the rest waits for more bytes.
    bool _OnRecvHttp(const Tamsel::PacketPtr& data, const LinkEventHandlerPtr& handler);
    bool _OnRecvRawPacket(const Tamsel::PacketPtr& data);
    bool _OnRecvInternalMsg(std::uint16_t kind, const Tamsel::PacketPtr& data, std::uint32_t frameOffset,
                            std::uint32_t frameSize);
    bool _DeliverFrame(const Tamsel::PacketPtr& frame);
    bool _DecryptFrame(const Tamsel::PacketPtr& data, std::uint32_t frameOffset, std::uint32_t frameSize);
    bool _OnRecvInternalAutoSplitLarge(const Tamsel::Packet& piece, std::int32_t index, std::int16_t total,
                                       std::int16_t number);
    bool _ReportWrongPacket(const LinkEventHandlerPtr& handler);
    bool _IsEncryptedClient() const;
    bool _IsEncryptedServer() const;

    SplitReassembler m_reassembler;
    std::uint32_t m_nextSplitIndex = 0;
    InetAddr m_localAddr;
    InetAddr m_remoteAddr;
    LinkEventHandlerPtr m_linkEventHandler;
    ServiceInfo* m_service;
    OutMsgQueue m_outQueue;
    std::atomic<std::uint32_t> m_outMsgHighWaterMark;
    std::atomic<bool> m_migrating{false};
    std::uint32_t m_wrongPacketCount = 0;
    mutable Tamsel::ThreadMutex m_sessionLock;
    bool m_shuttingDown = false;
    mutable Tamsel::ThreadMutex m_handlerLock;
    bool m_linkHandlerCreated = false;
    bool m_linkEnded = false; // under m_handlerLock
    // A close to be told that found no handler yet: the manager was still making it. Under
    // m_handlerLock.
    std::optional<std::uint8_t> m_untoldClose;
    bool m_gatewayLineDone = false;
    HttpMessageParser m_httpParser;
    std::uint64_t m_createdAtMs;

    // Heartbeat record: written on the receive thread, the missed count also on the timer thread.
    std::uint32_t m_pongsReceived = 0;
    std::int32_t m_lastRoundTrip = 0;
    float m_averageRoundTrip = 0.0f;
    std::int32_t m_pingInterval = 60;
    std::int32_t m_pongWait = 6;
    std::atomic<std::int32_t> m_missedPongs{0};

    // Session key: written once on the receive thread before m_sessionKeyReady is released.
    std::atomic<bool> m_sessionKeyReady{false};
    std::array<std::uint8_t, 32> m_sessionKey{};
    Tamsel::String m_symMethod;
    Tamsel::Vector<Tamsel::String> m_cipherModes;
    Tamsel::Vector<std::int32_t> m_keySizes;

    // TCPS: application frames sent before the key is set wait here, in order, and go out
    // encrypted once it is; m_applicationFramesOpen is released after they have.
    Tamsel::ThreadMutex m_heldLock;
    Tamsel::Deque<SHeldFrame> m_heldFrames;
    bool m_heldFramesLost = false; // under m_heldLock: a held frame failed and the link closes
    std::atomic<bool> m_applicationFramesOpen{false};
};

} // namespace Network
