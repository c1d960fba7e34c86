#include "protocol/ProtocolUILogic_Client.h"

#include "protocol/UIMessage.h"

using Client = ProtocolUILogic_Client;

Tamsel::PacketPtr Client::MakePacket_SpareNotice1(std::int32_t first, std::int32_t second)
{
    return BuildUIMessage(eSpareNotice1, first, second);
}

Tamsel::PacketPtr Client::MakePacket_SpareNotice2(std::int32_t first, std::int32_t second)
{
    return BuildUIMessage(eSpareNotice2, first, second);
}

Tamsel::PacketPtr Client::MakePacket_RobotRunningChanged(bool running)
{
    return BuildUIMessage(eRobotRunningChanged, running);
}

Tamsel::PacketPtr Client::MakePacket_BSVisibleChanged(bool shown)
{
    return BuildUIMessage(eBSVisibleChanged, shown);
}

Tamsel::PacketPtr Client::MakePacket_RobotPausedChanged(bool paused)
{
    return BuildUIMessage(eRobotPausedChanged, paused);
}

Tamsel::PacketPtr Client::MakePacket_LogMessage(std::string_view logName, std::int32_t level, std::string_view text)
{
    return BuildUIMessage(eLogMessage, logName, level, text);
}

Tamsel::PacketPtr Client::MakePacket_StatsUpdated(const UIStatsRecord& stats)
{
    return BuildUIMessage(eStatsUpdated, stats);
}

Tamsel::PacketPtr Client::MakePacket_OperationResult(std::int32_t operation, bool success, std::string_view text)
{
    return BuildUIMessage(eOperationResult, operation, success, text);
}

Tamsel::PacketPtr Client::MakePacket_AccountInfoChanged()
{
    return BuildUIMessage(eAccountInfoChanged);
}

Tamsel::PacketPtr Client::MakePacket_ResponseOperationHistory(const Tamsel::Packet& encodedHistory)
{
    Tamsel::PacketPtr packet = BeginUIMessage(eResponseOperationHistory);
    AppendEncoded(*packet, encodedHistory);
    return packet;
}

Tamsel::PacketPtr Client::MakePacket_ClearPickedBuilding(std::int32_t index)
{
    return BuildUIMessage(eClearPickedBuilding, index);
}

Tamsel::PacketPtr Client::MakePacket_BulletinMsg(std::string_view text, std::int32_t value)
{
    return BuildUIMessage(eBulletinMsg, text, value);
}

Tamsel::PacketPtr Client::MakePacket_MarketListsChanged(std::int32_t listKind, std::int32_t value)
{
    return BuildUIMessage(eMarketListsChanged, listKind, value);
}

Tamsel::PacketPtr Client::MakePacket_InventoryOperationResult(std::int32_t operation, std::int32_t settingId)
{
    return BuildUIMessage(eInventoryOperationResult, operation, settingId);
}

Tamsel::PacketPtr Client::MakePacket_InventoryDataDownloaded(const Tamsel::Packet& encodedSettings)
{
    Tamsel::PacketPtr packet = BeginUIMessage(eInventoryDataDownloaded);
    AppendEncoded(*packet, encodedSettings);
    return packet;
}

Tamsel::PacketPtr Client::MakePacket_ShowAlert(std::string_view caption, std::string_view text, std::int32_t severity)
{
    return BuildUIMessage(eShowAlert, caption, text, severity);
}

bool DispatchUIMessage(Tamsel::Packet& packet, Client::ICallbackReceiver& receiver)
{
    using Receiver = Client::ICallbackReceiver;
    return DispatchUIPacket(packet, [&](std::uint32_t messageId) {
        switch (messageId) {
        case Client::eSpareNotice1:
            DeliverUIMessage(packet, receiver, &Receiver::On_SpareNotice1);
            return true;
        case Client::eSpareNotice2:
            DeliverUIMessage(packet, receiver, &Receiver::On_SpareNotice2);
            return true;
        case Client::eRobotRunningChanged:
            DeliverUIMessage(packet, receiver, &Receiver::On_RobotRunningChanged);
            return true;
        case Client::eBSVisibleChanged:
            DeliverUIMessage(packet, receiver, &Receiver::On_BSVisibleChanged);
            return true;
        case Client::eRobotPausedChanged:
            DeliverUIMessage(packet, receiver, &Receiver::On_RobotPausedChanged);
            return true;
        case Client::eLogMessage:
            DeliverUIMessage(packet, receiver, &Receiver::On_LogMessage);
            return true;
        case Client::eStatsUpdated:
            DeliverUIMessage(packet, receiver, &Receiver::On_StatsUpdated);
            return true;
        case Client::eOperationResult:
            DeliverUIMessage(packet, receiver, &Receiver::On_OperationResult);
            return true;
        case Client::eAccountInfoChanged:
            receiver.On_AccountInfoChanged();
            return true;
        case Client::eResponseOperationHistory:
            receiver.On_ResponseOperationHistory(packet);
            return true;
        case Client::eClearPickedBuilding:
            DeliverUIMessage(packet, receiver, &Receiver::On_ClearPickedBuilding);
            return true;
        case Client::eBulletinMsg:
            DeliverUIMessage(packet, receiver, &Receiver::On_BulletinMsg);
            return true;
        case Client::eMarketListsChanged:
            DeliverUIMessage(packet, receiver, &Receiver::On_MarketListsChanged);
            return true;
        case Client::eInventoryOperationResult:
            DeliverUIMessage(packet, receiver, &Receiver::On_InventoryOperationResult);
            return true;
        case Client::eInventoryDataDownloaded:
            receiver.On_InventoryDataDownloaded(packet);
            return true;
        case Client::eShowAlert:
            DeliverUIMessage(packet, receiver, &Receiver::On_ShowAlert);
            return true;
        default:
            return false;
        }
    });
}
