#pragma once

#include "engine/core/SharedPtr.h"
#include "engine/core/ThreadMutex.h"
#include "network/posix/SockUtil.h"

#include <atomic>
#include <cstdint>

namespace Network {

class Proactor;
class Asynch_Read_Stream_Result;
class Asynch_Write_Stream_Result;
class Asynch_Read_Dgram_Result;
class Asynch_Write_Dgram_Result;
class Asynch_Accept_Result;
class Asynch_Connect_Result;

// The base of everything that is told of completed operations: the acceptors, connectors and
// listeners, and the sessions of the completion-port engine. Wherever a handler is kept it is
// held through a SharedPtr (the proactor's tables, the operations, every outstanding result and
// the timers that serve it), so it lives until the last of them lets go.
//
// The slots run on the worker thread that took the completion; two completions of one handler
// may run at once on two workers, so handlers guard their own state with mutex(). A slot must not
// keep the result: it is deleted when the slot returns.
class Asynch_Handler {
public:
    // Takes the process's proactor, which must exist.
    Asynch_Handler();
    virtual ~Asynch_Handler() = default;
    Asynch_Handler(const Asynch_Handler&) = delete;
    Asynch_Handler& operator=(const Asynch_Handler&) = delete;

    virtual void handle_read_stream(const Asynch_Read_Stream_Result& result);
    virtual void handle_write_stream(const Asynch_Write_Stream_Result& result);
    virtual void handle_read_dgram(const Asynch_Read_Dgram_Result& result);
    virtual void handle_write_dgram(const Asynch_Write_Dgram_Result& result);
    virtual void handle_accept(const Asynch_Accept_Result& result);
    virtual void handle_connect(const Asynch_Connect_Result& result);

    virtual void handle(SocketHandle socket);
    virtual SocketHandle handle() const;
    // Stops the handler for good (the proactor's stop cancels every session). -1 here.
    virtual std::int32_t cancel();

    Proactor* proactor() const { return _proactor; }
    Tamsel::ThreadMutex& mutex() { return _mutex; }
    bool cancelled() const { return _cancelled.load(std::memory_order_acquire); }

protected:
    // Derived handlers set it under mutex() when they cancel and ignore completions from then on.
    void _SetCancelled() { _cancelled.store(true, std::memory_order_release); }

    Proactor* _proactor;
    std::atomic<SocketHandle> _handle{INVALID_SOCKET_HANDLE};
    Tamsel::ThreadMutex _mutex;
    std::atomic<bool> _cancelled{false};
};

using AsynchHandlerPtr = Tamsel::SharedPtr<Asynch_Handler>;

} // namespace Network
