#include "protocol/ProtocolUILogic_Server.h"

#include "engine/log/Logging.h"
#include "engine/system/PerfTime.h"
#include "protocol/UIMessage.h"

using Server = ProtocolUILogic_Server;

Tamsel::PacketPtr Server::MakePacket_ResetStats()
{
    return BeginUIMessage(eResetStats);
}

Tamsel::PacketPtr Server::MakePacket_FeatureSwitchedOn(std::int32_t feature)
{
    Tamsel::PacketPtr packet = BeginUIMessage(eFeatureSwitchedOn);
    *packet << feature;
    return packet;
}

Tamsel::PacketPtr Server::MakePacket_SettingsChanged()
{
    return BeginUIMessage(eSettingsChanged);
}

bool Server::ICallbackReceiver::ExceedFrequencyLimit(std::uint32_t messageId)
{
    if (!m_limiter.Exceeded(messageId, Tamsel::GetPerfTimeMs()))
        return false;
    Tamsel::LogToDefault(Tamsel::LOG_LEVEL_WARNING, __FILE__, __LINE__,
                         "ProtocolUILogic_Server::ICallbackReceiver::ExceedFrequencyLimit",
                         std::to_string(messageId));
    if (m_limiter.GetViolations() > 5)
        OnExceedFrequencyLimit();
    return true;
}

void Server::ICallbackReceiver::SetFrequencyLimit(std::uint32_t messageId, std::int64_t minIntervalMs)
{
    m_limiter.SetLimit(messageId, minIntervalMs);
}

bool DispatchLogicMessage(Tamsel::Packet& packet, Server::ICallbackReceiver& receiver)
{
    return DispatchUIPacket(packet, [&](std::uint32_t messageId) {
        switch (messageId) {
        case Server::eResetStats:
            if (!receiver.ExceedFrequencyLimit(messageId))
                receiver.On_ResetStats();
            return true;
        case Server::eFeatureSwitchedOn:
            if (!receiver.ExceedFrequencyLimit(messageId))
                DeliverUIMessage(packet, receiver, &Server::ICallbackReceiver::On_FeatureSwitchedOn);
            return true;
        case Server::eSettingsChanged:
            if (!receiver.ExceedFrequencyLimit(messageId))
                receiver.On_SettingsChanged();
            return true;
        default:
            return false;
        }
    });
}
