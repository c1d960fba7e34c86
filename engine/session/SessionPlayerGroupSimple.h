#pragma once

#include "engine/core/Object.h"
#include "engine/core/RandomSource.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "engine/session/SessionPlayer.h"

#include <cstdint>

namespace Tamsel {

// The traffic counters of the services of a group's players, summed per player (a service that
// several players share counts once for each).
struct SServiceStatistics {
    std::uint64_t recvMsgCount = 0;
    std::uint64_t sentMsgCount = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t recvBytes = 0;
    std::int64_t connectTimes = 0;

    bool operator==(const SServiceStatistics&) const = default;
};

// Session players by id, in ascending order. Every operation waits for the group's mutex, which
// the holding thread may take again (so a message handler running inside a group's update can use
// the group at once).
class SessionPlayerGroupSimple : public virtual Object {
public:
    using PlayerMap = Map<std::int64_t, SessionPlayerPtr>;

    SessionPlayerGroupSimple() = default;
    ~SessionPlayerGroupSimple() override = default;
    SessionPlayerGroupSimple(const SessionPlayerGroupSimple&) = delete;
    SessionPlayerGroupSimple& operator=(const SessionPlayerGroupSimple&) = delete;

    // Hooks for a derived group; they do nothing here.
    virtual void OnSessionPlayerShutdown(SessionPlayerPtr& player);
    // False for an empty pointer or an id already present. The name goes to OnSessionPlayerAdded
    // (not called for an empty name).
    virtual bool AddSessionPlayer(const String& name, SessionPlayerPtr& player);
    // True when an entry was removed.
    virtual bool RemoveSessionPlayer(SessionPlayerPtr& player);
    virtual void OnSessionPlayerAdded(const String& name, SessionPlayerPtr& player);
    virtual void OnSessionPlayerRemoved(SessionPlayerPtr& player);

    SessionPlayerPtr GetSessionPlayer(std::int64_t id);
    // The player of lowest id whose key is the name.
    SessionPlayerPtr GetSessionPlayer(const String& name);
    SessionPlayerPtr GetAnySessionPlayer();
    // Lowest Num; the lowest id among equals.
    SessionPlayerPtr GetMinNumSessionPlayer();
    // Highest Num when that is above 0; the lowest id among equals.
    SessionPlayerPtr GetMaxNumSessionPlayer();
    // Sends to every player of the group type but the one left out; the number sent to.
    std::int32_t GroupBroadcastPacket(std::int32_t groupType, PacketPtr& packet, std::int64_t excludedId);
    std::int32_t GetSessionPlayerCount();
    SServiceStatistics GetServiceStatistics();

    // For a caller that walks the players itself: hold the mutex while using the map.
    ThreadMutex& GetMutex() { return m_mutex; }
    PlayerMap& GetPlayers() { return m_players; }

protected:
    // Under the mutex, which the caller holds: store the player unless its id is present.
    bool _StorePlayer(const String& name, SessionPlayerPtr& player);
    bool _ErasePlayer(const SessionPlayerPtr& player);

private:
    // The walk of GetMinNumSessionPlayer and GetMaxNumSessionPlayer: the first player that no later
    // one beats.
    template <class Beats>
    SessionPlayerPtr _BestByNum(Beats beats);

    PlayerMap m_players;
    ThreadMutex m_mutex;
    RandomSource m_random;
};

} // namespace Tamsel
