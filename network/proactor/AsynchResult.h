#pragma once

#include "engine/core/Object.h"
#include "engine/packet/Packet.h"
#include "network/posix/CompletionPortOverlapped.h"
#include "network/proactor/AsynchHandler.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

namespace Network {

// The completion token of an operation, handed back unchanged with its result. The engine passes
// the ServiceInfo of the service the operation works for, so it is as wide as a pointer.
using AsynchAct = std::uintptr_t;

// One outstanding call of the completion port: the port's record, a counted reference to the
// handler to tell, the packet the data moves into or out of, and the outcome. A start call makes
// it; if the call starts, the proactor's worker that takes its completion calls complete() once
// and deletes it, otherwise the start call deletes it and the handler hears nothing. Every live
// result is counted, so that a stop can wait for the outstanding calls.
class Asynch_Result : public Tamsel::Object, public Overlapped {
public:
    Asynch_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock, AsynchAct act);
    ~Asynch_Result() override;

    // Stores the outcome, works on the packet and calls the handler's slot (none when empty).
    virtual void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error);

    const AsynchHandlerPtr& handler() const { return _handler; }
    AsynchAct act() const { return _act; }
    std::uint32_t bytes_transferred() const { return _bytesTransferred; }
    const Tamsel::PacketPtr& message_block() const { return _messageBlock; }
    int success() const { return _success; }
    std::uintptr_t completion_key() const { return _completionKey; }
    EIoError error() const { return _error; }
    void set_error(EIoError error) { _error = error; }

    // Results constructed and not yet destroyed, in the whole process.
    static std::int32_t GetLiveCount();

protected:
    void _StoreOutcome(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error);

    AsynchHandlerPtr _handler;
    AsynchAct _act;
    std::uint32_t _bytesTransferred = 0;
    Tamsel::PacketPtr _messageBlock;
    int _success = 0;
    std::uintptr_t _completionKey = 0;
    EIoError _error = EIoError::eSuccess;

private:
    static std::atomic<std::int32_t> s_liveCount;
};

// A new result, or null with errno ENOMEM when the pool cannot provide one.
template <class Result, class... Arguments>
Result* NewResult(Arguments&&... arguments)
{
    try {
        return new Result(std::forward<Arguments>(arguments)...);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

} // namespace Network
