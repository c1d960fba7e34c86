#include "protocol/server/ProtocolGameServer.h"

#include "protocol/server/MessageFrame.h"

#include <array>
#include <string_view>

namespace ProtocolGameServer {
namespace {

constexpr std::array<SMessageReader<ICallbackReceiver>, 13> kServerMessages{{
    {eOperationResult, &ReadAndCall<&ICallbackReceiver::On_OperationResult>},
    {eRegisterOrLoginOK, &ReadAndCall<&ICallbackReceiver::On_RegisterOrLoginOK>},
    {eResponseOperationHistory, &ReadAndCall<&ICallbackReceiver::On_ResponseOperationHistory>},
    {eResponseDropScheme, &ReadAndCall<&ICallbackReceiver::On_ResponseDropScheme>},
    {eUpdateAccountInfoResult, &ReadAndCall<&ICallbackReceiver::On_UpdateAccountInfoResult>},
    {eBulletinMsg, &ReadAndCall<&ICallbackReceiver::On_BulletinMsg>},
    {ePing, &ReadAndCall<&ICallbackReceiver::On_Ping>},
    {eAccountLoginAtAnotherPlace, &ReadAndCall<&ICallbackReceiver::On_AccountLoginAtAnotherPlace>},
    {eMarketItemsList, &ReadAndCall<&ICallbackReceiver::On_MarketItemsList>},
    {eInventoryChanged, &ReadAndCall<&ICallbackReceiver::On_InventoryChanged>},
    {eInventoryOperationResult, &ReadAndCall<&ICallbackReceiver::On_InventoryOperationResult>},
    {eBillboardItemsList, &ReadAndCall<&ICallbackReceiver::On_BillboardItemsList>},
    {eInventoryDataDownloaded, &ReadAndCall<&ICallbackReceiver::On_InventoryDataDownloaded>},
}};

} // namespace

Tamsel::PacketPtr Pack_Register(const Tamsel::String& registerInfoBase64)
{
    return BuildMessage(eRegister, registerInfoBase64);
}

Tamsel::PacketPtr Pack_Login(const Tamsel::String& loginInfoBase64)
{
    return BuildMessage(eLogin, loginInfoBase64);
}

Tamsel::PacketPtr Pack_ClientPing()
{
    return BuildMessage(eClientPing);
}

Tamsel::PacketPtr Pack_RequestDropScheme(const Tamsel::String& dropSchemeRequestBase64)
{
    return BuildMessage(eRequestDropScheme, dropSchemeRequestBase64);
}

Tamsel::PacketPtr MakePacket_ReportCombatStats(std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir,
                                               bool combat, std::int32_t searches, std::int32_t wallGold,
                                               std::int32_t wallElixir, std::int32_t buildingGold,
                                               std::int32_t buildingElixir, std::int32_t buildingDarkElixir)
{
    return BuildMessage(eReportCombatStats, gold, elixir, darkElixir, combat, searches, wallGold, wallElixir,
                        buildingGold, buildingElixir, buildingDarkElixir);
}

Tamsel::PacketPtr Pack_ModifyPassword(const Tamsel::String& oldPasswordMd5, const Tamsel::String& newPasswordMd5)
{
    return BuildMessage(eModifyPassword, oldPasswordMd5, newPasswordMd5);
}

Tamsel::PacketPtr Pack_QueryOperationHistory(std::int64_t since)
{
    return BuildMessage(eQueryOperationHistory, since);
}

Tamsel::PacketPtr Pack_UpdateAccountInfo(const Tamsel::String& passwordMd5, const Tamsel::String& field2,
                                         const Tamsel::String& email, const Tamsel::String& QQ)
{
    return BuildMessage(eUpdateAccountInfo, passwordMd5, field2, email, QQ);
}

Tamsel::PacketPtr Pack_OpenMarket()
{
    return BuildMessage(eOpenMarket);
}

Tamsel::PacketPtr Pack_QueryMarketItems(bool filter, std::int32_t townHall)
{
    return BuildMessage(eQueryMarketItems, filter, townHall);
}

Tamsel::PacketPtr Pack_InventoryOperation(std::int32_t settingId, std::int32_t operation, std::int32_t argument)
{
    return BuildMessage(eInventoryOperation, settingId, operation, argument);
}

Tamsel::PacketPtr Pack_UploadBillboardItem(const Ravelin::SBillboardItem& item)
{
    return BuildMessage(eUploadBillboardItem, item);
}

Tamsel::PacketPtr Pack_UploadSetting(const Ravelin::SUploadedSettingInfo& info,
                                     const Ravelin::SUploadedSettingData& data)
{
    return BuildMessage(eUploadSetting, info, data);
}

bool Dispatch(Tamsel::Packet& packet, ICallbackReceiver& receiver)
{
    return DispatchByTable(packet, receiver, kServerMessages);
}

} // namespace ProtocolGameServer
