// The packets between the robot's logic thread and the main window, as each side dispatches them:
// the window's messages (with the operation history and downloaded settings decoded as the server
// protocol encodes them) and the robot's, one of them under a frequency limit. A malformed packet
// is logged and dropped.
//
// Input: the packet, its message id first; the last byte picks the side.

#include "support/FuzzSupport.h"

#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/server/RecordCodecs.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

class Window : public ProtocolUILogic_Client::ICallbackReceiver {
public:
    void On_RobotRunningChanged(bool) override {}
    void On_BSVisibleChanged(bool) override {}
    void On_RobotPausedChanged(bool) override {}
    void On_LogMessage(const Tamsel::String&, std::int32_t, const Tamsel::String&) override {}
    void On_StatsUpdated(const UIStatsRecord&) override {}
    void On_OperationResult(std::int32_t, bool, const Tamsel::String&) override {}
    void On_AccountInfoChanged() override {}
    void On_ResponseOperationHistory(Tamsel::Packet& encodedHistory) override
    {
        Ravelin::OperationHistoryList history;
        ProtocolGameServer::FromPacket(encodedHistory, history);
    }
    void On_ClearPickedBuilding(std::int32_t) override {}
    void On_BulletinMsg(const Tamsel::String&, std::int32_t) override {}
    void On_MarketListsChanged(std::int32_t, std::int32_t) override {}
    void On_InventoryOperationResult(std::int32_t, std::int32_t) override {}
    void On_InventoryDataDownloaded(Tamsel::Packet& encodedSettings) override
    {
        Ravelin::SUploadedSettingData settings;
        ProtocolGameServer::FromPacket(encodedSettings, settings);
    }
    void On_ShowAlert(const Tamsel::String&, const Tamsel::String&, std::int32_t) override {}
};

class Robot : public ProtocolUILogic_Server::ICallbackReceiver {
public:
    Robot() { SetFrequencyLimit(ProtocolUILogic_Server::eResetStats, 1000); }
    void On_ResetStats() override {}
    void On_FeatureSwitchedOn(std::int32_t) override {}
    void On_SettingsChanged() override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool toWindow = input.ConsumeBool();
    // The packet over a block of its own exact size, so that reading one byte too far is caught.
    std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    Tamsel::Packet packet(Tamsel::PacketPtr(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (toWindow) {
        Window window;
        DispatchUIMessage(packet, window);
    } else {
        Robot robot;
        DispatchLogicMessage(packet, robot);
    }
    return 0;
}
