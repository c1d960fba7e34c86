#include "engine/session/SessionPlayerGroup.h"

#include "engine/log/Logging.h"
#include "engine/session/CrashLine.h"

namespace Tamsel {

namespace {

// Marks the group as updating for a scope, on every way out.
class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~UpdatingScope() { m_flag = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The group's mutex if it can be had at once, released with the scope.
class SessionPlayerGroup::TryLockScope {
public:
    explicit TryLockScope(ThreadMutex& mutex) : m_mutex(mutex), m_locked(mutex.TryLock()) {}
    ~TryLockScope()
    {
        if (m_locked)
            m_mutex.Unlock();
    }
    TryLockScope(const TryLockScope&) = delete;
    TryLockScope& operator=(const TryLockScope&) = delete;
    bool Locked() const { return m_locked; }

private:
    ThreadMutex& m_mutex;
    const bool m_locked;
};

bool SessionPlayerGroup::AddSessionPlayer(const String& name, SessionPlayerPtr& player)
{
    try {
        if (!player)
            return false;
        TryLockScope lock(GetMutex());
        if (lock.Locked() && !m_updating)
            return _StorePlayer(name, player);
        m_pendingAdds.PushBack(player);
        if (!name.empty())
            OnSessionPlayerAdded(name, player);
        return true;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

bool SessionPlayerGroup::RemoveSessionPlayer(SessionPlayerPtr& player)
{
    try {
        if (!player)
            return false;
        TryLockScope lock(GetMutex());
        if (lock.Locked() && !m_updating)
            return _ErasePlayer(player);
        m_pendingRemoves.PushBack(player);
        return false;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

bool SessionPlayerGroup::OnUpdate(std::int32_t elapsedMs)
{
    _UpdatePlayers(elapsedMs);
    _ApplyPendingAdds();
    _ApplyPendingRemoves();
    return DelayTaskUpdatable::OnUpdate(elapsedMs);
}

void SessionPlayerGroup::_UpdatePlayers(std::int32_t elapsedMs)
{
    ScopedLock lock(GetMutex());
    UpdatingScope updating(m_updating);
    PlayerMap& players = GetPlayers();
    for (auto entry = players.begin(); entry != players.end();) {
        SessionPlayerPtr& player = entry->second;
        if (player && player->OnUpdate(elapsedMs)) {
            ++entry;
            continue;
        }
        if (player) {
            OnSessionPlayerRemoved(player);
            OnSessionPlayerShutdown(player);
        }
        entry = players.erase(entry);
    }
}

bool SessionPlayerGroup::_TakeFront(PendingList& list, SessionPlayerPtr& player)
{
    ScopedLock lock(list.GetMutex());
    if (list.GetList().empty())
        return false;
    player = list.GetList().front();
    list.GetList().pop_front();
    return true;
}

void SessionPlayerGroup::_ApplyPendingAdds()
{
    SessionPlayerPtr player;
    while (_TakeFront(m_pendingAdds, player)) {
        ScopedLock lock(GetMutex());
        UpdatingScope updating(m_updating);
        if (!GetPlayers().emplace(player->GetID(), player).second) {
            const String text = "SessionPlayer already exist! " + player->GetKey();
            LogToDefault(LOG_LEVEL_ERROR, __FILE__, __LINE__, "Tamsel::SessionPlayerGroup::OnUpdate", text);
        }
    }
}

void SessionPlayerGroup::_ApplyPendingRemoves()
{
    SessionPlayerPtr player;
    while (_TakeFront(m_pendingRemoves, player)) {
        OnSessionPlayerRemoved(player);
        ScopedLock lock(GetMutex());
        _ErasePlayer(player);
    }
}

} // namespace Tamsel
