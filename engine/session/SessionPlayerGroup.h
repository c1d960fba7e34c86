#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/session/DelayTaskUpdatable.h"
#include "engine/session/SessionPlayerGroupSimple.h"

namespace Tamsel {

// A player group that its owner updates from one thread, and that other threads fill and empty
// without ever waiting for that update: an add or remove that finds the group's mutex busy, or is
// made from inside the update, goes on a pending list that the end of the next update applies
// (adds before removes). Players whose update reports them shut down leave during the update.
class SessionPlayerGroup : public SessionPlayerGroupSimple, public DelayTaskUpdatable {
public:
    SessionPlayerGroup() = default;
    ~SessionPlayerGroup() override = default;

    // True when added now or deferred (a deferred add of an id present by then is dropped with an
    // Error line at the update).
    bool AddSessionPlayer(const String& name, SessionPlayerPtr& player) override;
    // True only when an entry was removed now; a deferred remove answers false.
    bool RemoveSessionPlayer(SessionPlayerPtr& player) override;

    // Updates every player (their messages are handled here), drops those shut down, applies the
    // pending lists, then runs the group's own delayed tasks.
    bool OnUpdate(std::int32_t elapsedMs) override;

private:
    using PendingList = LockedList<SessionPlayerPtr>;

    class TryLockScope;

    static bool _TakeFront(PendingList& list, SessionPlayerPtr& player);
    void _UpdatePlayers(std::int32_t elapsedMs);
    void _ApplyPendingAdds();
    void _ApplyPendingRemoves();

    PendingList m_pendingAdds;
    PendingList m_pendingRemoves;
    bool m_updating = false;
};

} // namespace Tamsel
