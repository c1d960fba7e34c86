#pragma once

#include "engine/system/TickTimer.h"
#include "network/NetworkSessionBase.h"
#include "network/StreamReceiveBuffer.h"
#include "network/reactor/EventHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Network {

class Network_Reactor_Imp;
class Reactor_Thread_Unit;

// One link of the select engine: a reactor handler and the session core at once. One reactor
// thread serves the session at a time (a named worker's, or the global reactor's, "Global"): its
// socket is read and written there, its timer runs there and its link handler hears everything
// there but the high-water callback, which runs on the sending thread.
//
// Sends come from any thread and only queue; whatever touches the reactor (asking for write
// events, closing) runs on the serving thread, as a task when another thread asks. The socket
// asks for write events only while something waits to be written, so idle links cost nothing.
//
// Life is counted: whoever holds the session (its reactor, or a datagram table) owns one
// reference, every task that names it one more, and its link handler one from the moment the
// link is ready to its end. HandleClose and HandleExit end the link and give the holder's back;
// the last reference deletes the session and closes a socket it still has. So a session may be
// gone as soon as its link's end has passed: a caller that still wants to use it then holds a
// reference of its own (AddRef and Release, or the link handler's GetSession).
class Reactor_Service_Handler_Base : public IEventHandler, public NetworkSessionBase {
public:
    // The step of the ping and pong-wait counters: each timer event counts the steps it was armed
    // for, whatever time really passed.
    static constexpr std::int32_t kTimerStepMilliseconds = 50;

    explicit Reactor_Service_Handler_Base(Network_Reactor_Imp* networkImp);

    void AddRef();
    void Release();

    // Attaches the service (which counts the link) and takes its worker name.
    void act(ServiceInfo* service);
    void addresses(const InetAddr& remote, const InetAddr& local);
    // "Global" for an empty name.
    void SetSessionWorkerName(const Tamsel::String& name);
    // On the serving reactor's thread, whose id is given: takes the session off that reactor
    // without closing it. 0, or -1 when it is migrating already or the thread is not that one.
    std::int32_t HandleMigrateLeave(std::uint32_t threadId);
    // On the named worker's thread: the session is served there from now on. 0 or -1.
    std::int32_t HandleMigrateJoin(const Tamsel::String& workerName);
    bool CanMigrate() const { return _canMigrate.load(std::memory_order_acquire); }
    // Whether that unit's thread serves the session now.
    bool IsServedBy(const Reactor_Thread_Unit* unit) const;

    void HandleExit() override;
    void HandleClose() override;
    void HandleSignal() override {}
    void HandleRead(std::int32_t handle) override;
    void HandleWrite(std::int32_t handle) override;
    void HandleTimer() override;

    Tamsel::String GetWorkerName() const override;
    // Once: the Warning line, then, on the serving thread, the link handler's OnClose with the
    // reason when asked and the session's removal from its reactor.
    void ShutDown(std::uint8_t reason, bool notify) override;
    bool _init_write(Tamsel::PacketPtr packet) override;
    // A link the application refuses is closed at once.
    void _CreateLinkEventHandler() override;
    void _OnRecvPong() override;

    // Queues one block, then asks the link handler at the high-water mark: 1 drops what waits
    // (false), 2 drops it and closes the link (false), anything else keeps it.
    bool _SendMsgDatablock(Tamsel::PacketPtr packet);

protected:
    ~Reactor_Service_Handler_Base() override;

    using Call = void (Reactor_Service_Handler_Base::*)();
    friend class Reactor_DelayTask_SessionCall;

    // A counted reference for the link handler; the count is the session's own.
    NetworkSessionPtr _CountedSession();
    // Runs the call now when this is the serving thread, else queues it there. Nothing runs while
    // no reactor serves the session (migrating, or closed).
    void _RunOnOwnThread(Call call);
    void _ServeOn(Reactor_Thread_Unit* unit);
    // The second half of ShutDown, on the serving thread.
    virtual void _CloseOnOwnThread();
    void _RequestWrite();
    // On the serving thread: asks for write events while something waits to be written.
    virtual void _ArmWrite();
    virtual void _OnLinkRefused();
    // A send that failed for good (not a full buffer): the link is closed.
    virtual void _OnWriteError(std::int32_t handle);
    // Served from now on by the unit of the reactor the session is registered with; write events,
    // whoever asked for them before, stay only while something waits to be written.
    void _StartServing();
    // The end of every link: the link handler told once (when a shut-down asked for it, or with
    // the given reason when nothing asked before), the socket closed, the holder's reference given back.
    void _EndLink(std::uint8_t reason);
    void _TellClose();
    // Takes the next block to write into _sending; false when nothing waits.
    bool _TakeNextToSend();
    // _sending has gone out whole: the block linked after it, if any, takes its place.
    void _SendingDone();
    // Arms the session timer for the steps until a counter can fire (one step while the session
    // key is awaited), or disarms it when none can.
    void _ArmSessionTimer();

    Network_Reactor_Imp* _networkImp;
    std::atomic<bool> _canMigrate{true};
    Tamsel::STickTimer _pingTimer;
    Tamsel::STickTimer _pongTimer;
    // The steps the session timer is armed for.
    std::int32_t _timerSteps = 1;
    // The block being written, out of the queue: dropping what is queued never cuts into it.
    Tamsel::PacketPtr _sending;

private:
    void _ArmWriteOnRequest();
    void _DisarmWrite();
    void _DropQueued();
    void _CloseSocket();

    std::atomic<std::int32_t> _refs{1};
    mutable std::mutex _workerNameLock;
    Tamsel::String _workerName;
    std::atomic<Reactor_Thread_Unit*> _unit{nullptr};
    std::unique_ptr<StreamReceiveBuffer> _receiveBuffer;
    bool _writeArmed = false;
    std::atomic<bool> _writeRequestQueued{false};
    // Written once, before _closePending is set.
    std::uint8_t _closeReason = 0;
    bool _closeNotify = false;
    std::atomic<bool> _closePending{false};
    std::atomic<bool> _closeTold{false};
};

} // namespace Network
