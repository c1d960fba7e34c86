#pragma once

#include "engine/core/Object.h"
#include "network/reactor/TimeValue.h"

#include <atomic>
#include <cstdint>

namespace Network {

class Reactor;
struct SEventItem;

enum EHandlerType : std::int32_t {
    eSignalHandler = 0,
    eTimerHandler = 1,
    eIOHandler = 2,
};

enum EEventBits : std::uint16_t {
    EV_READ = 1,
    EV_WRITE = 2,
    EV_TIMEOUT = 4,
    EV_SIGNAL = 8,
};
// The bits that a socket's readiness sets, as opposed to a timer or a signal.
constexpr std::uint16_t kSocketEvents = EV_READ | EV_WRITE;

constexpr std::int16_t kDefaultHandlerPriority = 32;
constexpr std::int32_t kInvalidHandle = -1;

// Base of every reactor client. The reactor never deletes a handler: it calls HandleClose when a
// removal asks for it and HandleExit when the reactor is finalised; the handler decides what to
// release.
class IEventHandler : public Tamsel::Object {
public:
    explicit IEventHandler(EHandlerType type);
    ~IEventHandler() override = default;

    virtual void HandleExit() = 0;
    virtual void HandleClose() = 0;
    virtual void HandleSignal() = 0;
    virtual void HandleRead(std::int32_t handle) = 0;
    virtual void HandleWrite(std::int32_t handle) = 0;
    virtual void HandleTimer() = 0;
    // Never called by the reactor; connect watchers of the engines call it on themselves.
    virtual void HandleConnect(std::int32_t handle);

    std::int16_t GetPriority() const { return _priority; }
    bool IsSignalHandler() const { return _type == eSignalHandler; }
    bool IsTimerHandler() const { return _type == eTimerHandler; }
    bool IsIOHandler() const { return _type == eIOHandler; }
    EHandlerType GetType() const { return static_cast<EHandlerType>(_type); }

    Reactor* GetReactor() const { return _reactor; }
    void SetReactor(Reactor* reactor) { _reactor = reactor; }

    std::int32_t GetHandle() const { return _handle; }
    // Only an unset handle can be given a value.
    void SetHandle(std::int32_t handle);

    bool GetCloseOnRemove() const { return _closeOnRemove; }
    void SetCloseOnRemove(bool close) { _closeOnRemove = close; }

    // Timer ids come from one process-wide counter that starts above every signal number.
    static std::int32_t NextTimerId();

protected:
    std::int16_t _priority = kDefaultHandlerPriority;
    bool _closeOnRemove = true;
    std::int32_t _type;
    Reactor* _reactor = nullptr;
    std::int32_t _handle = kInvalidHandle;

private:
    friend class Reactor;

    static std::atomic<std::int32_t> s_nextTimerId;
    // The entry that the reactor which registered this handler keeps for it, so that the reactor
    // reaches it without a table lookup (a timer or signal table holds one entry per handler, and
    // an armed timer is looked up on every change). Null while no reactor holds an entry.
    Reactor* _entryOwner = nullptr;
    SEventItem* _entry = nullptr;
};

constexpr std::uint16_t ITEM_DELETED = 0x8000;

// The reactor's record of one registration. Entries live by value in their table and never move
// while they are there, so the heap, the active queues and the signal lists keep plain pointers.
struct SEventItem : public Tamsel::Object {
    SEventItem(IEventHandler* itemHandler, std::uint32_t itemHandle)
        : handler(itemHandler), handle(itemHandle)
    {
    }

    IEventHandler* handler;
    std::uint32_t handle;
    std::uint16_t events = 0;
    std::uint16_t activeEvents = 0;
    std::int16_t signalCount = 0;
    std::uint16_t flags = 0;
    std::int32_t heapIndex = -1;
    // The backend's slot for the entry while it holds one, else -1: the backend finds it at once.
    std::int32_t backendSlot = -1;
    timeval deadline{};
    timeval interval{};
};

} // namespace Network
