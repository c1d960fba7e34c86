#pragma once

#include "network/NetworkSessionBase.h"
#include "network/proactor/AsynchResult.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/ProactorTimerHandler.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>

namespace Network {

// One link of the completion-port engine: a completion handler of the proactor, a timer callback
// of its worker unit and a NetworkSessionBase (framing, sends, internal messages, key exchange),
// which the application sees as its INetworkSession. The TCP and UDP sessions derive from it and
// supply the reads and writes.
//
// Life: the acceptor or connector makes it, holds it through a SharedPtr and calls act,
// addresses, the handle setter and open; open enters it in the proactor's handlers_ under its
// socket. Every pending result and every timer that serves it holds one more reference. ShutDown
// takes it out of handlers_ and closes the socket; it dies with the last reference.
//
// Timers, all through the worker unit: on an encrypted link the session timer watches the key
// exchange (_CheckHandshakeTimeOut) until the key is set; the ping timer, when armed, sends a
// RequestPing and arms the pong timer, whose expiry counts a missed pong (_HandlePongTimeOut).
// Nothing in the engine arms the ping timer: the application pings on its own.
class Proactor_Service_Handler_Base : public Asynch_Service_Handler,
                                      public IProactor_Timer_CallBack,
                                      public NetworkSessionBase {
public:
    // How often the session timer of an encrypted link looks at its key exchange.
    static constexpr std::int32_t kSessionTimerMilliseconds = 1000;

    Proactor_Service_Handler_Base();
    // Closes a socket that is still open.
    ~Proactor_Service_Handler_Base() override;

    // Remembers the service and counts the link in it.
    void act(ServiceInfo* service) override;
    void addresses(const InetAddr& remote, const InetAddr& local) override;
    // The engine stops: ShutDown(12, true). 0.
    std::int32_t cancel() override;

    bool OnTimer(IEventHandler* timer) override;

    // The link handler from the application's manager, told that the link is ready; a link the
    // application refuses is shut down at once.
    void _CreateLinkEventHandler() override;
    // The same with the counted reference the caller already took.
    void _CreateLinkEventHandler(const NetworkSessionPtr& counted);
    void _OnRecvPong() override;
    // Once: marks the session shutting down, stops its timers, tells the link handler when asked
    // and closes the socket.
    void ShutDown(std::uint8_t reason, bool notify) override;

    using NetworkSessionBase::_init_write;
    // Writes the next queued packet when no write is in flight.
    virtual void _init_write() = 0;
    virtual void _init_read() = 0;
    virtual void _cancel_timers();

protected:
    // Arms the session timer of an encrypted link.
    void _StartSessionTimer();
    // The start of a shut-down that every session shares: false when it was already under way.
    // Otherwise the session is out of handlers_; the reference taken out keeps it alive as long as
    // the caller holds it.
    bool _BeginSessionShutDown(std::uint8_t reason, AsynchHandlerPtr& keep);
    // What a shut-down does with the session's socket: closes it, or only forgets it when it
    // belongs to someone else (a UDP listener's peers share its socket).
    enum class ESocketEnd { eClose, eForget };
    // The end of a shut-down: the timers, the link handler's OnClose when asked, the socket.
    void _FinishSessionShutDown(std::uint8_t reason, bool notify, ESocketEnd end = ESocketEnd::eClose);
    // Runs start on the socket while no close can come between the check and the start (Linux
    // hands a closed number to the next socket at once): -1 once the socket is closed.
    template <class Start>
    std::int32_t _OnOpenSocket(Start&& start);
    // A counted reference to this session, copied from the table that holds it while it is open
    // (handlers_ here); empty once it left it.
    virtual AsynchHandlerPtr _CounterRef();
    // The same reference in the form the link handler holds.
    NetworkSessionPtr _CountedSession();
    // True, after a Debug line with the text, when the session is shutting down.
    bool _IsShuttingDownLogged(const char* text) const;
    // A completion of a read or write that ends the link (nothing moved: the peer has gone; an
    // error) shuts the session down; true when it did, or when the session was shutting down.
    bool _CompletionEndsLink(const Asynch_Result& result, const char* shuttingDownText);
    const char* _ServiceName() const;

    // The worker unit's handles; each is taken and cleared under _timerLock before it is removed.
    IEventHandler* eTimerPing = nullptr;
    IEventHandler* eTimerPongWanted = nullptr;
    IEventHandler* eTimerSession = nullptr;

private:
    // The ping timer fired: a RequestPing goes out and the pong timer is armed, unless it already is.
    void _SendPing();
    IEventHandler* _TakeTimer(IEventHandler*& slot);
    void _RemoveTimer(IEventHandler*& slot);
    // The counted reference that handlers_ holds, or empty.
    AsynchHandlerPtr _TakeFromTable();
    void _EndSocket(ESocketEnd end);

    std::mutex _timerLock;
    // Held shared while an operation is started on the socket, exclusively while it is closed.
    std::shared_mutex _socketLock;
};

template <class Start>
std::int32_t Proactor_Service_Handler_Base::_OnOpenSocket(Start&& start)
{
    std::shared_lock lock(_socketLock);
    if (handle() == INVALID_SOCKET_HANDLE)
        return -1;
    return start();
}

} // namespace Network
