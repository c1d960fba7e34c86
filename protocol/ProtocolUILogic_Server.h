#pragma once

#include "engine/packet/Packet.h"
#include "protocol/MessageFrequencyLimiter.h"

#include <cstdint>

// The messages the main window sends to the robot's logic thread (see protocol/UIMessage.h for
// the packet form). The robot receives them at the end of each pass.
class ProtocolUILogic_Server {
public:
    enum EMessageId : std::uint32_t {
        eResetStats = 0x7a151382,
        eFeatureSwitchedOn = 0x01c23820,
        eSettingsChanged = 0x74b03a15,
    };

    // Feature numbers of FeatureSwitchedOn: the settings switches whose turning on the robot
    // acts upon.
    enum EFeature : std::int32_t {
        eFeatureBoost = 0,
        eFeatureUpgradeWalls = 1,
        eFeatureUpgradeBuildings = 2,
    };

    static Tamsel::PacketPtr MakePacket_ResetStats();
    static Tamsel::PacketPtr MakePacket_FeatureSwitchedOn(std::int32_t feature);
    static Tamsel::PacketPtr MakePacket_SettingsChanged();

    class ICallbackReceiver {
    public:
        virtual ~ICallbackReceiver() = default;

        virtual void On_ResetStats() = 0;
        virtual void On_FeatureSwitchedOn(std::int32_t feature) = 0;
        virtual void On_SettingsChanged() = 0;
        // Called on the sixth and every later dropped message.
        virtual void OnExceedFrequencyLimit() {}

        // True when the message came too soon after the last accepted one of its id and is to be
        // dropped. No message is limited unless a limit is declared for its id.
        bool ExceedFrequencyLimit(std::uint32_t messageId);
        void SetFrequencyLimit(std::uint32_t messageId, std::int64_t minIntervalMs);
        std::int32_t GetFrequencyViolations() const { return m_limiter.GetViolations(); }

    private:
        MessageFrequencyLimiter m_limiter;
    };
};

// Dispatches one message to the robot's receiver: true for a known message (also when the limiter
// dropped it); false, with the read position back at the start, for an unknown id; false for a
// malformed message, which is logged and dropped.
bool DispatchLogicMessage(Tamsel::Packet& packet, ProtocolUILogic_Server::ICallbackReceiver& receiver);
