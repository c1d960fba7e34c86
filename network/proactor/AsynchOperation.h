#pragma once

#include "engine/core/Object.h"
#include "network/posix/SockUtil.h"
#include "network/proactor/AsynchHandler.h"
#include "network/proactor/AsynchResult.h"
#include "network/proactor/Proactor.h"

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace Network {

// Starts calls on one socket on behalf of one handler. Start calls return -1 when nothing was
// started (errno says why) and otherwise 0 or 1; a started call always ends in exactly one
// completion through the proactor's port, delivered to the handler's slot on a worker thread, also
// when it finished at once. Several calls may be outstanding at once.
//
// Start calls may come from any thread, also while another thread cancels: the handler and socket
// are read under the operation's own lock, so a call either starts for the handler or finds it
// gone. Cancelling does not stop calls already started: their results hold the handler until they
// complete (when the socket's owner closes it through the proactor).
class Asynch_Operation : public Tamsel::Object {
public:
    // Takes the process's proactor.
    Asynch_Operation();
    ~Asynch_Operation() override = default;
    Asynch_Operation(const Asynch_Operation&) = delete;
    Asynch_Operation& operator=(const Asynch_Operation&) = delete;

    // Binds the operation to the handler and the socket (the handler's own when -1) and
    // associates the socket with the port. 0, or -1.
    std::int32_t open(const AsynchHandlerPtr& handler, SocketHandle socket);
    // Drops the handler: later reads and writes fail. 0.
    virtual std::int32_t cancel();

    SocketHandle handle() const;
    Proactor* proactor() const { return _proactor; }

protected:
    // The handler and socket as they are now; false without a handler.
    bool _Target(AsynchHandlerPtr& handler, SocketHandle& socket) const;
    void _Reset(bool keepSocket);
    // Hands the result to the port through the start call (given the port). Once started, the
    // result belongs to the port and may be completed and gone before this returns; when nothing
    // started, it is deleted here and errno kept. The start call's answer.
    template <class StartCall>
    std::int32_t _StartThroughPort(Asynch_Result* result, StartCall&& start);

    Proactor* _proactor;

private:
    mutable std::mutex _mutex;
    AsynchHandlerPtr _handler;
    SocketHandle _handle = INVALID_SOCKET_HANDLE;
};

template <class StartCall>
std::int32_t Asynch_Operation::_StartThroughPort(Asynch_Result* result, StartCall&& start)
{
    const std::int32_t started = _proactor ? start(_proactor->GetCompletionPort()) : -1;
    if (started == -1) {
        const int error = errno;
        delete result;
        errno = error;
    }
    return started;
}

} // namespace Network
