#include "network/proactor/ProactorHandleTable.h"

namespace Network {

void ProactorHandleTable::Track(IEventHandler* handler)
{
    std::lock_guard lock(_mutex);
    _handles[handler] = EState::eQueued;
}

ProactorHandleTable::EState ProactorHandleTable::StateOf(IEventHandler* handler) const
{
    std::lock_guard lock(_mutex);
    const auto found = _handles.find(handler);
    return found == _handles.end() ? EState::eUnknown : found->second;
}

bool ProactorHandleTable::Update(IEventHandler* handler, EState from, EState to)
{
    std::lock_guard lock(_mutex);
    const auto found = _handles.find(handler);
    if (found == _handles.end() || found->second != from)
        return false;
    found->second = to;
    return true;
}

bool ProactorHandleTable::Update(IEventHandler* handler, EState to)
{
    std::lock_guard lock(_mutex);
    const auto found = _handles.find(handler);
    if (found == _handles.end())
        return false;
    found->second = to;
    return true;
}

ProactorHandleTable::EState ProactorHandleTable::Take(IEventHandler* handler)
{
    std::lock_guard lock(_mutex);
    const auto found = _handles.find(handler);
    if (found == _handles.end())
        return EState::eUnknown;
    const EState state = found->second;
    _handles.erase(found);
    return state;
}

std::vector<IEventHandler*> ProactorHandleTable::TakeRetired()
{
    std::vector<IEventHandler*> retired;
    std::lock_guard lock(_mutex);
    for (const auto& [handler, state] : _handles) {
        if (state == EState::eRetired)
            retired.push_back(handler);
    }
    _handles.clear();
    return retired;
}

std::size_t ProactorHandleTable::Size() const
{
    std::lock_guard lock(_mutex);
    return _handles.size();
}

} // namespace Network
