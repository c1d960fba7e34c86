#include "network/proactor/AsynchOperation.h"

#include "network/proactor/Proactor.h"

#include <cerrno>

namespace Network {

Asynch_Operation::Asynch_Operation() : _proactor(Proactor::getSingletonPtr()) {}

std::int32_t Asynch_Operation::open(const AsynchHandlerPtr& handler, SocketHandle socket)
{
    if (socket == INVALID_SOCKET_HANDLE && handler)
        socket = handler->handle();
    {
        std::lock_guard lock(_mutex);
        _handler = handler;
        _handle = socket;
    }
    if (socket == INVALID_SOCKET_HANDLE)
        return -1;
    if (!_proactor) {
        errno = EINVAL;
        return -1;
    }
    return _proactor->register_handle(socket);
}

std::int32_t Asynch_Operation::cancel()
{
    _Reset(true);
    return 0;
}

void Asynch_Operation::_Reset(bool keepSocket)
{
    AsynchHandlerPtr released;
    std::lock_guard lock(_mutex);
    released.swap(_handler);
    if (!keepSocket)
        _handle = INVALID_SOCKET_HANDLE;
    // The handler goes when the lock is left: its destructor may call back into the operation.
}

SocketHandle Asynch_Operation::handle() const
{
    std::lock_guard lock(_mutex);
    return _handle;
}

bool Asynch_Operation::_Target(AsynchHandlerPtr& handler, SocketHandle& socket) const
{
    std::lock_guard lock(_mutex);
    handler = _handler;
    socket = _handle;
    return static_cast<bool>(handler);
}

} // namespace Network
