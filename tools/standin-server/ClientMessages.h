#pragma once

#include "protocol/server/MessageFrame.h"
#include "protocol/server/ProtocolGameServer.h"

#include <array>
#include <cstdint>

// The server's side of the protocol: the messages a client sends, each read into the slot of the
// receiver that takes its fields, in the order the client's builders write them.
class IClientMessageReceiver {
public:
    virtual void On_Register(const Tamsel::String& registerInfoBase64) = 0;
    virtual void On_Login(const Tamsel::String& loginInfoBase64) = 0;
    virtual void On_ClientPing() = 0;
    virtual void On_RequestDropScheme(const Tamsel::String& dropSchemeRequestBase64) = 0;
    virtual void On_ReportCombatStats(std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir, bool combat,
                                      std::int32_t searches, std::int32_t wallGold, std::int32_t wallElixir,
                                      std::int32_t buildingGold, std::int32_t buildingElixir,
                                      std::int32_t buildingDarkElixir) = 0;
    virtual void On_ModifyPassword(const Tamsel::String& oldPasswordMd5, const Tamsel::String& newPasswordMd5) = 0;
    virtual void On_QueryOperationHistory(std::int64_t since) = 0;
    virtual void On_UpdateAccountInfo(const Tamsel::String& passwordMd5, const Tamsel::String& field2,
                                      const Tamsel::String& email, const Tamsel::String& QQ) = 0;
    virtual void On_OpenMarket() = 0;
    virtual void On_QueryMarketItems(bool filter, std::int32_t townHall) = 0;
    virtual void On_InventoryOperation(std::int32_t settingId, std::int32_t operation, std::int32_t argument) = 0;
    virtual void On_UploadBillboardItem(const Ravelin::SBillboardItem& item) = 0;
    virtual void On_UploadSetting(const Ravelin::SUploadedSettingInfo& info,
                                  const Ravelin::SUploadedSettingData& data) = 0;

protected:
    ~IClientMessageReceiver() = default;
};

// Reads a client message into the receiver's slot: true. False for any other id. A message
// shorter than its fields throws the packet's RangeException before the slot is called.
inline bool DispatchClientMessage(Tamsel::Packet& packet, IClientMessageReceiver& receiver)
{
    using namespace ProtocolGameServer;
    using R = IClientMessageReceiver;
    static constexpr std::array<SMessageReader<R>, 13> kMessages{{
        {eRegister, &ReadAndCall<&R::On_Register>},
        {eLogin, &ReadAndCall<&R::On_Login>},
        {eClientPing, &ReadAndCall<&R::On_ClientPing>},
        {eRequestDropScheme, &ReadAndCall<&R::On_RequestDropScheme>},
        {eReportCombatStats, &ReadAndCall<&R::On_ReportCombatStats>},
        {eModifyPassword, &ReadAndCall<&R::On_ModifyPassword>},
        {eQueryOperationHistory, &ReadAndCall<&R::On_QueryOperationHistory>},
        {eUpdateAccountInfo, &ReadAndCall<&R::On_UpdateAccountInfo>},
        {eOpenMarket, &ReadAndCall<&R::On_OpenMarket>},
        {eQueryMarketItems, &ReadAndCall<&R::On_QueryMarketItems>},
        {eInventoryOperation, &ReadAndCall<&R::On_InventoryOperation>},
        {eUploadBillboardItem, &ReadAndCall<&R::On_UploadBillboardItem>},
        {eUploadSetting, &ReadAndCall<&R::On_UploadSetting>},
    }};
    return DispatchByTable(packet, receiver, kMessages);
}
