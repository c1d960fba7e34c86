#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "network/ProtocolType.h"
#include "network/SRawAddr.h"

#include <cstdint>
#include <memory>

namespace Network {

class ServiceInfo;
struct SHttpRequest;
struct SHttpResponse;

using OutMsgQueue = Tamsel::LockedQueue<Tamsel::PacketPtr>;

class INetworkSession;
// A counted reference to a session: while one is held, the session stays alive, however its link
// ends meanwhile on another thread.
using NetworkSessionPtr = std::shared_ptr<INetworkSession>;

// How the application reaches one live link. Every send returns true when the data was handed
// to the engine's write and false when it was refused; sends may come from any thread.
class INetworkSession {
public:
    virtual ~INetworkSession() = default;

    virtual ProtocolType GetProtocolType() const = 0;
    virtual std::int32_t GetMsgEncoding() const = 0;
    virtual ServiceInfo* GetServiceInfo() const = 0;
    // The worker that serves the link ("Global" unless the engine has named workers).
    virtual Tamsel::String GetWorkerName() const = 0;
    virtual bool IsMigrating() const = 0;

    // The packet holds only the payload; the session adds the frame header (none on UDP).
    virtual bool SendMsgBinaryNoHeader(Tamsel::PacketPtr packet) = 0;
    virtual bool SendMsgBinaryNoHeader(const void* bytes, std::uint32_t length) = 0;
    // Bytes unchanged: no header, no size limit, no encryption (TCP, TCPS, TCPRaw).
    virtual bool SendMsgBinaryRawTCP(const void* bytes, std::uint32_t length) = 0;
    // The packet holds a whole frame from its read position: the header with the payload length
    // and kind ePacketNormal, then the payload. Encrypted on TCPS, split when too large.
    virtual bool SendMsgPacket(Tamsel::PacketPtr packet) = 0;
    // As SendMsgPacket, marked ePacketBroadcast and never encrypted; one packet may be handed to
    // many sessions in turn.
    virtual bool SendMsgPacketForBroadcast(Tamsel::PacketPtr packet) = 0;
    // A frame with message id 0 and the text as a length-prefixed string.
    virtual bool SendMsgString(const Tamsel::String& text) = 0;
    // The message's text form, as it stands, on an HTTP link.
    virtual bool SendHttpRequest(const SHttpRequest& request) = 0;
    virtual bool SendHttpResponse(const SHttpResponse& response) = 0;

    // Takes effect once; OnClose reaches the link's handler when notify is set.
    virtual void ShutDown(std::uint8_t reason, bool notify) = 0;

    virtual SRawAddr GetRemoteAddress() const = 0;
    virtual SRawAddr GetLocalAddress() const = 0;
    virtual OutMsgQueue& GetOutMsgQueue() = 0;
    virtual void SetOutMsgHighWaterMark(std::uint32_t count) = 0;
};

} // namespace Network
