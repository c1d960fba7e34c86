#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "protocol/UIStatsRecord.h"

#include <cstdint>
#include <string_view>

// The messages the logic thread, the server client and the log listener send to the main window
// (see protocol/UIMessage.h for the packet form). The main window's timer receives them.
//
// OperationResult, ResponseOperationHistory, BulletinMsg, InventoryOperationResult and
// InventoryDataDownloaded have the layouts of the server messages of the same names. The records
// of the last two kinds (operation history, downloaded settings) are encoded and decoded by the
// server protocol: the builders take them already encoded and the receiver gets the packet
// positioned at them.
class ProtocolUILogic_Client {
public:
    enum EMessageId : std::uint32_t {
        eSpareNotice1 = 0x69138043,
        eSpareNotice2 = 0x65fe3fc8,
        eRobotRunningChanged = 0x224f50f8,
        eBSVisibleChanged = 0x3348cdb6,
        eRobotPausedChanged = 0x6d4e145b,
        eLogMessage = 0x559a1a83,
        eStatsUpdated = 0x01717326,
        eOperationResult = 0x6afe6f06,
        eAccountInfoChanged = 0x12ba9ee6,
        eResponseOperationHistory = 0x68c4a7e4,
        eClearPickedBuilding = 0x6c21027e,
        eBulletinMsg = 0x736c8d94,
        eMarketListsChanged = 0x3fe8dcfb,
        eInventoryOperationResult = 0x17978802,
        eInventoryDataDownloaded = 0x6d76b4a7,
        eShowAlert = 0x4e7b2c91,
    };

    // The severities of ShowAlert, which pick the message box's icon.
    enum EAlertSeverity : std::int32_t {
        eAlertInformation = 0,
        eAlertWarning = 1,
        eAlertError = 2,
    };

    // The list kinds of MarketListsChanged.
    enum EMarketList : std::int32_t {
        eMarketList = 0,
        eInventoryList = 1,
        eBillboardList = 2,
    };

    static Tamsel::PacketPtr MakePacket_SpareNotice1(std::int32_t first, std::int32_t second);
    static Tamsel::PacketPtr MakePacket_SpareNotice2(std::int32_t first, std::int32_t second);
    static Tamsel::PacketPtr MakePacket_RobotRunningChanged(bool running);
    static Tamsel::PacketPtr MakePacket_BSVisibleChanged(bool shown);
    static Tamsel::PacketPtr MakePacket_RobotPausedChanged(bool paused);
    static Tamsel::PacketPtr MakePacket_LogMessage(std::string_view logName, std::int32_t level, std::string_view text);
    static Tamsel::PacketPtr MakePacket_StatsUpdated(const UIStatsRecord& stats);
    static Tamsel::PacketPtr MakePacket_OperationResult(std::int32_t operation, bool success, std::string_view text);
    static Tamsel::PacketPtr MakePacket_AccountInfoChanged();
    // The history as the server protocol encodes a list of records: a 32-bit count, the records.
    static Tamsel::PacketPtr MakePacket_ResponseOperationHistory(const Tamsel::Packet& encodedHistory);
    static Tamsel::PacketPtr MakePacket_ClearPickedBuilding(std::int32_t index);
    static Tamsel::PacketPtr MakePacket_BulletinMsg(std::string_view text, std::int32_t value);
    static Tamsel::PacketPtr MakePacket_MarketListsChanged(std::int32_t listKind, std::int32_t value);
    static Tamsel::PacketPtr MakePacket_InventoryOperationResult(std::int32_t operation, std::int32_t settingId);
    // Training settings, match settings and troop tuning table in the server protocol's encoding.
    static Tamsel::PacketPtr MakePacket_InventoryDataDownloaded(const Tamsel::Packet& encodedSettings);
    // A message box that the robot thread must not show itself (the toolkit belongs to the main
    // thread).
    static Tamsel::PacketPtr MakePacket_ShowAlert(std::string_view caption, std::string_view text,
                                                  std::int32_t severity);

    class ICallbackReceiver {
    public:
        virtual ~ICallbackReceiver() = default;

        // Nothing sends the spare notices; a receiver may ignore them.
        virtual void On_SpareNotice1(std::int32_t, std::int32_t) {}
        virtual void On_SpareNotice2(std::int32_t, std::int32_t) {}
        virtual void On_RobotRunningChanged(bool running) = 0;
        virtual void On_BSVisibleChanged(bool shown) = 0;
        virtual void On_RobotPausedChanged(bool paused) = 0;
        virtual void On_LogMessage(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& text) = 0;
        virtual void On_StatsUpdated(const UIStatsRecord& stats) = 0;
        virtual void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) = 0;
        virtual void On_AccountInfoChanged() = 0;
        // The packet's read position is at the encoded history.
        virtual void On_ResponseOperationHistory(Tamsel::Packet& encodedHistory) = 0;
        virtual void On_ClearPickedBuilding(std::int32_t index) = 0;
        virtual void On_BulletinMsg(const Tamsel::String& text, std::int32_t value) = 0;
        virtual void On_MarketListsChanged(std::int32_t listKind, std::int32_t value) = 0;
        virtual void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) = 0;
        // The packet's read position is at the encoded settings.
        virtual void On_InventoryDataDownloaded(Tamsel::Packet& encodedSettings) = 0;
        virtual void On_ShowAlert(const Tamsel::String& caption, const Tamsel::String& text,
                                  std::int32_t severity) = 0;
    };
};

// Dispatches one message to the main window's receiver: true for a known message; false, with the
// read position back at the start, for an unknown id; false for a malformed message (or one whose
// receiver threw), which is logged and dropped.
bool DispatchUIMessage(Tamsel::Packet& packet, ProtocolUILogic_Client::ICallbackReceiver& receiver);
