#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "protocol/server/ServerRecords.h"

#include <cstdint>

// The messages that carry the server's replies on to the main window, built as messages of the
// robot-to-window protocol. The records go in their server byte form, which the window reads back
// with FromPacket.
namespace ProtocolGameServer {

// From OperationResult and AccountLoginAtAnotherPlace, and after a failed connect.
Tamsel::PacketPtr Relay_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text);
// After RegisterOrLoginOK and UpdateAccountInfoResult, and when the link closes.
Tamsel::PacketPtr Relay_AccountInfoChanged();
Tamsel::PacketPtr Relay_ResponseOperationHistory(const Ravelin::OperationHistoryList& history);
Tamsel::PacketPtr Relay_BulletinMsg(const Tamsel::String& text, std::int32_t value);
// After MarketItemsList, InventoryChanged (value: the inventory slot count) and BillboardItemsList.
Tamsel::PacketPtr Relay_MarketListsChanged(std::int32_t listKind, std::int32_t value);
Tamsel::PacketPtr Relay_InventoryOperationResult(std::int32_t operation, std::int32_t settingId);
Tamsel::PacketPtr Relay_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data);

} // namespace ProtocolGameServer
