#include "protocol/server/ProtocolGameServer.h"

#include "protocol/FrameHeader.h"
#include "protocol/server/WireCodec.h"

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ProtocolGameServer {
namespace {

// A frame of the message with its fields; the length field counts the id and the fields.
template <class... Fields>
Tamsel::PacketPtr BuildMessage(EMessageId id, const Fields&... fields)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(1024, true));
    packet->SetMessageId(id);
    *packet << std::uint32_t{0} << std::uint16_t{Network::ePacketNormal} << static_cast<std::uint32_t>(id);
    (Wire::Write(*packet, fields), ...);
    const std::uint32_t length = packet->GetSize() - static_cast<std::uint32_t>(Network::FrameHeader::Size);
    packet->WriteAt(&length, sizeof(length), 0);
    return packet;
}

// The fields of a server message are the parameters of its slot: reading a message is reading a
// tuple of those types in order, then calling the slot with it.
template <class Slot>
struct SlotFields;
template <class... Args>
struct SlotFields<void (ICallbackReceiver::*)(Args...)> {
    using Tuple = std::tuple<std::remove_cvref_t<Args>...>;
};

template <auto Slot>
void Unpack(Tamsel::Packet& packet, ICallbackReceiver& receiver)
{
    typename SlotFields<decltype(Slot)>::Tuple fields;
    std::apply([&packet](auto&... field) { (Wire::Read(packet, field), ...); }, fields);
    std::apply([&receiver](const auto&... field) { (receiver.*Slot)(field...); }, fields);
}

struct SServerMessage {
    EMessageId id;
    void (*unpack)(Tamsel::Packet&, ICallbackReceiver&);
};

constexpr std::array<SServerMessage, 13> kServerMessages{{
    {eOperationResult, &Unpack<&ICallbackReceiver::On_OperationResult>},
    {eRegisterOrLoginOK, &Unpack<&ICallbackReceiver::On_RegisterOrLoginOK>},
    {eResponseOperationHistory, &Unpack<&ICallbackReceiver::On_ResponseOperationHistory>},
    {eResponseDropScheme, &Unpack<&ICallbackReceiver::On_ResponseDropScheme>},
    {eUpdateAccountInfoResult, &Unpack<&ICallbackReceiver::On_UpdateAccountInfoResult>},
    {eBulletinMsg, &Unpack<&ICallbackReceiver::On_BulletinMsg>},
    {ePing, &Unpack<&ICallbackReceiver::On_Ping>},
    {eAccountLoginAtAnotherPlace, &Unpack<&ICallbackReceiver::On_AccountLoginAtAnotherPlace>},
    {eMarketItemsList, &Unpack<&ICallbackReceiver::On_MarketItemsList>},
    {eInventoryChanged, &Unpack<&ICallbackReceiver::On_InventoryChanged>},
    {eInventoryOperationResult, &Unpack<&ICallbackReceiver::On_InventoryOperationResult>},
    {eBillboardItemsList, &Unpack<&ICallbackReceiver::On_BillboardItemsList>},
    {eInventoryDataDownloaded, &Unpack<&ICallbackReceiver::On_InventoryDataDownloaded>},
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
    std::uint32_t id = 0;
    packet >> id;
    packet.SetMessageId(id);
    for (const SServerMessage& message : kServerMessages) {
        if (message.id == id) {
            message.unpack(packet, receiver);
            return true;
        }
    }
    packet.Reset(false);
    packet.Skip(static_cast<std::uint32_t>(Network::FrameHeader::Size));
    return false;
}

} // namespace ProtocolGameServer
