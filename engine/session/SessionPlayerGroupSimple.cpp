#include "engine/session/SessionPlayerGroupSimple.h"

#include "engine/session/CrashLine.h"
#include "network/ServiceInfo.h"

#include <iterator>

namespace Tamsel {

void SessionPlayerGroupSimple::OnSessionPlayerShutdown(SessionPlayerPtr& /*player*/) {}
void SessionPlayerGroupSimple::OnSessionPlayerAdded(const String& /*name*/, SessionPlayerPtr& /*player*/) {}
void SessionPlayerGroupSimple::OnSessionPlayerRemoved(SessionPlayerPtr& /*player*/) {}

bool SessionPlayerGroupSimple::_StorePlayer(const String& name, SessionPlayerPtr& player)
{
    if (!m_players.emplace(player->GetID(), player).second)
        return false;
    if (!name.empty())
        OnSessionPlayerAdded(name, player);
    return true;
}

bool SessionPlayerGroupSimple::_ErasePlayer(const SessionPlayerPtr& player)
{
    return m_players.erase(player->GetID()) > 0;
}

bool SessionPlayerGroupSimple::AddSessionPlayer(const String& name, SessionPlayerPtr& player)
{
    try {
        if (!player)
            return false;
        ScopedLock lock(m_mutex);
        return _StorePlayer(name, player);
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

bool SessionPlayerGroupSimple::RemoveSessionPlayer(SessionPlayerPtr& player)
{
    try {
        if (!player)
            return false;
        ScopedLock lock(m_mutex);
        return _ErasePlayer(player);
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

SessionPlayerPtr SessionPlayerGroupSimple::GetSessionPlayer(std::int64_t id)
{
    try {
        ScopedLock lock(m_mutex);
        const auto entry = m_players.find(id);
        return entry == m_players.end() ? SessionPlayerPtr() : entry->second;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return SessionPlayerPtr();
    }
}

SessionPlayerPtr SessionPlayerGroupSimple::GetSessionPlayer(const String& name)
{
    try {
        ScopedLock lock(m_mutex);
        for (const auto& [id, player] : m_players) {
            if (player && player->GetKey() == name)
                return player;
        }
        return SessionPlayerPtr();
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return SessionPlayerPtr();
    }
}

SessionPlayerPtr SessionPlayerGroupSimple::GetAnySessionPlayer()
{
    try {
        ScopedLock lock(m_mutex);
        if (m_players.empty())
            return SessionPlayerPtr();
        auto entry = m_players.begin();
        if (m_players.size() > 1)
            std::advance(entry, static_cast<std::size_t>(m_random.Next()) % m_players.size());
        return entry->second;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return SessionPlayerPtr();
    }
}

template <class Beats>
SessionPlayerPtr SessionPlayerGroupSimple::_BestByNum(Beats beats)
{
    ScopedLock lock(m_mutex);
    SessionPlayerPtr best;
    for (const auto& [id, player] : m_players) {
        if (player && (!best || beats(player->GetNum(), best->GetNum())))
            best = player;
    }
    return best;
}

SessionPlayerPtr SessionPlayerGroupSimple::GetMinNumSessionPlayer()
{
    try {
        return _BestByNum([](std::int32_t num, std::int32_t best) { return num < best; });
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return SessionPlayerPtr();
    }
}

SessionPlayerPtr SessionPlayerGroupSimple::GetMaxNumSessionPlayer()
{
    try {
        SessionPlayerPtr best = _BestByNum([](std::int32_t num, std::int32_t best) { return num > best; });
        return best && best->GetNum() > 0 ? best : SessionPlayerPtr();
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return SessionPlayerPtr();
    }
}

std::int32_t SessionPlayerGroupSimple::GroupBroadcastPacket(std::int32_t groupType, PacketPtr& packet,
                                                            std::int64_t excludedId)
{
    try {
        ScopedLock lock(m_mutex);
        std::int32_t sent = 0;
        for (const auto& [id, player] : m_players) {
            if (player && player->GetGroupType() == groupType && id != excludedId) {
                player->SendPacketBroadcast(packet);
                ++sent;
            }
        }
        return sent;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return 0;
    }
}

std::int32_t SessionPlayerGroupSimple::GetSessionPlayerCount()
{
    ScopedLock lock(m_mutex);
    return static_cast<std::int32_t>(m_players.size());
}

SServiceStatistics SessionPlayerGroupSimple::GetServiceStatistics()
{
    ScopedLock lock(m_mutex);
    SServiceStatistics sum;
    for (const auto& [id, player] : m_players) {
        const Network::ServiceInfo* service = player ? player->GetServiceInfo() : nullptr;
        if (!service)
            continue;
        sum.recvMsgCount += service->RecvMsgCount.Get();
        sum.sentMsgCount += service->SentMsgCount.Get();
        sum.sentBytes += service->SentBytes.Get();
        sum.recvBytes += service->RecvBytes.Get();
        sum.connectTimes += service->ConnectTimes.Get();
    }
    return sum;
}

} // namespace Tamsel
