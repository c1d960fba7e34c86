#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "protocol/server/RecordCodecs.h"
#include "protocol/server/ServerRecords.h"

#include <cstdint>

// The messages between the assistant and its game server. Each is one plain frame: the 6-byte
// frame header (u32 length of what follows, u16 kind 0), the u32 message id, then the fields.
// The protocol keeps no state; builders and Dispatch may run on any thread.
namespace ProtocolGameServer {

enum EMessageId : std::uint32_t {
    // Client to server.
    eRegister = 0x1cefdd87,
    eLogin = 0x6937d97b,
    eClientPing = 0x5d2d5e5e,
    eRequestDropScheme = 0x472d6834,
    eReportCombatStats = 0x4bc9ffac,
    eModifyPassword = 0x4f61e45d,
    eQueryOperationHistory = 0x228b2ed0,
    eUpdateAccountInfo = 0x078677f0,
    eOpenMarket = 0x7d3042d3,
    eQueryMarketItems = 0x3cbc291f,
    eInventoryOperation = 0x12d4842e,
    eUploadBillboardItem = 0x50f3de15,
    eUploadSetting = 0x4f231406,
    // Server to client.
    eOperationResult = 0x6afe6f06,
    eRegisterOrLoginOK = 0x1a4b2485,
    eResponseOperationHistory = 0x68c4a7e4,
    eResponseDropScheme = 0x5008b6bb,
    eUpdateAccountInfoResult = 0x7d4acab1,
    eBulletinMsg = 0x736c8d94,
    ePing = 0x5d2bcc28,
    eAccountLoginAtAnotherPlace = 0x586b2a35,
    eMarketItemsList = 0x731aec4c,
    eInventoryChanged = 0x2f60780e,
    eInventoryOperationResult = 0x17978802,
    eBillboardItemsList = 0x4311d771,
    eInventoryDataDownloaded = 0x6d76b4a7,
};

// Builders: each returns a new growable packet holding the whole frame, its message-id member set.
// A field of Base64 text takes the text ready-made (ToBase64Text of the record).
Tamsel::PacketPtr Pack_Register(const Tamsel::String& registerInfoBase64);
Tamsel::PacketPtr Pack_Login(const Tamsel::String& loginInfoBase64);
Tamsel::PacketPtr Pack_ClientPing();
Tamsel::PacketPtr Pack_RequestDropScheme(const Tamsel::String& dropSchemeRequestBase64);
// The order of the account's statistics totals (SAccountInfo lootGold to DarkElixirForBuilding).
Tamsel::PacketPtr MakePacket_ReportCombatStats(std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir,
                                               bool combat, std::int32_t searches, std::int32_t wallGold,
                                               std::int32_t wallElixir, std::int32_t buildingGold,
                                               std::int32_t buildingElixir, std::int32_t buildingDarkElixir);
Tamsel::PacketPtr Pack_ModifyPassword(const Tamsel::String& oldPasswordMd5, const Tamsel::String& newPasswordMd5);
Tamsel::PacketPtr Pack_QueryOperationHistory(std::int64_t since);
Tamsel::PacketPtr Pack_UpdateAccountInfo(const Tamsel::String& passwordMd5, const Tamsel::String& field2,
                                         const Tamsel::String& email, const Tamsel::String& QQ);
Tamsel::PacketPtr Pack_OpenMarket();
// townHall as in SUploadedSettingInfo: level minus 6, -1 for any level.
Tamsel::PacketPtr Pack_QueryMarketItems(bool filter, std::int32_t townHall);
// operation: an EOperationCode (download, remove, buy or acquire, like).
Tamsel::PacketPtr Pack_InventoryOperation(std::int32_t settingId, std::int32_t operation, std::int32_t argument);
Tamsel::PacketPtr Pack_UploadBillboardItem(const Ravelin::SBillboardItem& item);
Tamsel::PacketPtr Pack_UploadSetting(const Ravelin::SUploadedSettingInfo& info,
                                     const Ravelin::SUploadedSettingData& data);

// The receiver of the server's messages. Each slot gets the message's fields already read; lists
// and records are locals of the dispatcher that die when the slot returns.
class ICallbackReceiver {
public:
    virtual void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) = 0;
    virtual void On_RegisterOrLoginOK(bool login, const SAccountInfo& account, const StringMap& extras,
                                      const Tamsel::String& compressedDataTable) = 0;
    virtual void On_Reserved2() = 0;
    virtual void On_ResponseOperationHistory(const Ravelin::OperationHistoryList& history) = 0;
    virtual void On_ResponseDropScheme(const Tamsel::String& dropSchemeResponseBase64) = 0;
    virtual void On_Reserved5() = 0;
    virtual void On_UpdateAccountInfoResult(const Tamsel::String& password, const Tamsel::String& field6,
                                            const Tamsel::String& email, const Tamsel::String& QQ) = 0;
    virtual void On_BulletinMsg(const Tamsel::String& text, std::int32_t field2) = 0;
    virtual void On_Ping() = 0;
    virtual void On_AccountLoginAtAnotherPlace(const Tamsel::String& text) = 0;
    virtual void On_MarketItemsList(const Ravelin::UploadedSettingInfoList& items) = 0;
    virtual void On_InventoryChanged(std::int32_t slotCount, const Ravelin::UploadedSettingInfoList& items) = 0;
    virtual void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) = 0;
    virtual void On_BillboardItemsList(const Ravelin::BillboardItemList& items) = 0;
    virtual void On_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data) = 0;

protected:
    // Not deleted through this interface: the implementer owns its lifetime.
    ~ICallbackReceiver() = default;
};

// Reads the message id at the read position (offset 6 of a received frame) into the packet's
// message-id member and, for a server message, reads its fields and calls its slot: true. For any
// other id: false, nothing called, read position back at offset 6. A message shorter than its
// fields throws the packet's RangeException before any slot is called.
bool Dispatch(Tamsel::Packet& packet, ICallbackReceiver& receiver);

} // namespace ProtocolGameServer
