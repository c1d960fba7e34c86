#pragma once

#include "engine/core/SharedPtr.h"
#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "network/INetworkSession.h"

#include <cstdint>
#include <mutex>

namespace Network {

class IEventHandler;
class ServiceInfo;
struct SHttpRequest;
struct SHttpResponse;

// The application's object for one link. The session holds it through a SharedPtr; further
// shared references may live in the application, and the last one deletes it. It holds its
// session only from the moment the link is ready until the link has closed (OnClose has returned),
// so a handler that outlives its link never reaches a session that is gone.
//
// Threads: the receive operations run on the engine thread that completed the read, never twice
// at once for one link (different links run in parallel, so shared data must be locked).
// OnReadyToServe runs on the thread that created the handler (the accept/connect completion, or
// the receive thread that finished a key exchange); OnClose on the thread that called ShutDown;
// OnHeartBeatTimeOut on the thread running the session's timers; OnOutMsgHighWaterMark on the
// sending thread; OnMigrated on the worker that has just taken the link over.
class ILinkEventHandler {
public:
    virtual ~ILinkEventHandler() = default;

    // Once, right after the handler was created and given its session: when the link opens, or
    // on an encrypted service when the session key has been exchanged.
    virtual void OnReadyToServe(std::int32_t msgEncoding) = 0;
    virtual void OnMigrated() = 0;
    // Once, when the link is shut down with notification.
    virtual void OnClose(std::uint8_t reason) = 0;
    // One whole frame, header included, read position at the header. False: not acceptable.
    virtual bool OnRecvMsgPacket(Tamsel::PacketPtr packet) = 0;
    // One received datagram.
    virtual bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr packet) = 0;
    // The unconsumed bytes of a raw stream; the handler advances the read position past what it
    // takes and is offered the rest again with the next bytes.
    virtual bool OnRecvMsgTCPRaw(Tamsel::PacketPtr packet) = 0;
    virtual bool OnRecvHttpRequest(const SHttpRequest& request) = 0;
    virtual bool OnRecvHttpResponse(const SHttpResponse& response) = 0;
    // The pongs missed in a row; false closes the link.
    virtual bool OnHeartBeatTimeOut(std::int32_t missedPongs) = 0;
    // The session's count of malformed messages after the increment; false closes the link.
    virtual bool OnWrongPacketFormat(std::uint32_t wrongPackets) = 0;
    // The packets in the out queue: 0 go on queueing, 1 clear the queue, 2 clear it and close.
    virtual std::int32_t OnOutMsgHighWaterMark(std::uint32_t queuedPackets) = 0;

    // The link's session, empty before the link is ready and once it has closed. The reference
    // keeps the session alive while a caller on any thread sends through it, even when the link
    // closes on another thread meanwhile: take it for the length of the call, not longer.
    NetworkSessionPtr GetSession() const
    {
        std::lock_guard lock(m_sessionMutex);
        return m_session;
    }
    // The engine's: the session when the link is ready, an empty pointer once it has closed.
    void SetSession(NetworkSessionPtr session)
    {
        {
            std::lock_guard lock(m_sessionMutex);
            m_session.swap(session);
        }
        // The previous reference goes here, outside the lock.
    }

private:
    mutable std::mutex m_sessionMutex;
    NetworkSessionPtr m_session;
};

using LinkEventHandlerPtr = Tamsel::SharedPtr<ILinkEventHandler>;

// The application's object for a whole engine. Calls arrive from several network threads at
// once: CreateLinkEventHandler and OnConnectFailed on network threads; OnTimer, OnSignal and
// OnLogicUpdate on the thread of the worker that owns the timer or signal.
class ILinkEventHandlerManager {
public:
    virtual ~ILinkEventHandlerManager() = default;

    // The handler for a new link, or an empty pointer to refuse it. The session pointer serves
    // this call only: the engine hands the handler its own counted reference right after.
    virtual LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo* service, INetworkSession* session) = 0;
    // A timer that a registration of the engine returned has expired; true lets the engine remove
    // a timer that does not repeat.
    virtual bool OnTimer(IEventHandler* timer) = 0;
    virtual void OnSignal(IEventHandler* handler, std::int32_t signalNumber) = 0;
    // Every 30 ms on each worker that runs a logic tick ("Global" for the global reactor).
    virtual void OnLogicUpdate(const Tamsel::String& workerName) = 0;
    virtual void OnConnectFailed(ServiceInfo* service) = 0;
    // Reserved for the engine's end; no engine calls it.
    virtual void OnExit() = 0;
};

} // namespace Network
