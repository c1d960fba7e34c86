#pragma once

#include "network/proactor/AsynchStream.h"
#include "network/proactor/ProactorUDPServiceHandler.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Network {

// A datagram link of its own to one peer, on a connected socket. It greets the peer with "hi" at
// once and then every quarter of its connect time-out until a datagram comes back; only then is
// its link handler created. Without an answer within the connect time-out it closes (reason 11,
// without OnClose). A client that closes before it was answered, for whatever reason, reports
// the manager's OnConnectFailed for its service, exactly once and never after its handler was
// created.
//
// Every datagram is read into a packet of its own, which the link handler may keep.
class Proactor_UDP_Service_Handler_Client : public Proactor_UDP_Service_Handler {
public:
    static constexpr const char* kGreeting = "hi";

    Proactor_UDP_Service_Handler_Client();
    ~Proactor_UDP_Service_Handler_Client() override;

    // Set by the connector before open: how long the peer has to answer.
    void set_connect_timeout(std::int32_t milliseconds) { _connectTimeOut = milliseconds; }
    std::int32_t connect_timeout() const { return _connectTimeOut; }
    bool IsAnswered() const { return _answer.load(std::memory_order_acquire) == EAnswer::eAnswered; }

    // Enters the session in handlers_, arms its two timers, greets the peer and posts the first
    // read. The packet is not used.
    void open(const AsynchHandlerPtr& self, SocketHandle socket, const Tamsel::PacketPtr& firstData) override;
    void handle_read_stream(const Asynch_Read_Stream_Result& result) override;
    void _init_read() override;
    void _cancel_timers() override;
    bool OnTimer(IEventHandler* timer) override;
    void ShutDown(std::uint8_t reason, bool notify) override;

private:
    // Decided once: by the first datagram, or by a shut-down that came before it.
    enum class EAnswer { eWaiting, eAnswered, eGivenUp };
    // What a shut-down does with a client whose answer was claimed: shut it down all the same, or
    // leave it open (the connect's time-out, which an answer makes moot).
    enum class EAnswered { eShutDown, eLeaveOpen };

    // The first datagram's claim: true when it answers the connect, which then makes a link. A
    // claim and the start of a shut-down exclude each other: a connect ends either as a link,
    // which is told when it closes, or as one OnConnectFailed, never both or neither.
    bool _ClaimAnswer();
    // The start of a shut-down, under the claim's lock: false when none began (one already under
    // way, or an answered client left open); gaveUp when it ended a connect still unanswered.
    bool _BeginClientShutDown(std::uint8_t reason, EAnswered answered, AsynchHandlerPtr& keep, bool& gaveUp);
    // The rest of it, outside that lock: OnConnectFailed for a connect given up, then as any session.
    void _FinishClientShutDown(std::uint8_t reason, bool notify, bool gaveUp);

    void _StartTimers(const AsynchHandlerPtr& self);
    IEventHandler* _TakeTimer(IEventHandler*& slot);
    void _RemoveTimer(IEventHandler*& slot);

    Asynch_Read_Stream _read;
    std::int32_t _connectTimeOut = 0;
    std::atomic<EAnswer> _answer{EAnswer::eWaiting};
    std::mutex _answerLock;
    std::mutex _timerLock;
    IEventHandler* _connectTimer = nullptr;
    IEventHandler* _greetingTimer = nullptr;
};

} // namespace Network
