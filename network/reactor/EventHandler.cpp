#include "network/reactor/EventHandler.h"

namespace Network {

std::atomic<std::int32_t> IEventHandler::s_nextTimerId{25};

IEventHandler::IEventHandler(EHandlerType type) : _type(type)
{
    if (type == eTimerHandler)
        _handle = NextTimerId();
}

void IEventHandler::HandleConnect(std::int32_t) {}

void IEventHandler::SetHandle(std::int32_t handle)
{
    if (_handle == kInvalidHandle)
        _handle = handle;
}

std::int32_t IEventHandler::NextTimerId()
{
    return s_nextTimerId.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Network
