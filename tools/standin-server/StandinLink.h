#pragma once

#include "network/ILinkEventHandler.h"
#include "tools/standin-server/ClientMessages.h"

#include <cstdint>
#include <mutex>
#include <vector>

class StandinServer;

// One client's link to the stand-in server: reads the client's messages on the engine's threads
// and answers them as the game server does.
class StandinLink : public Network::ILinkEventHandler, public IClientMessageReceiver {
public:
    StandinLink(StandinServer& server, std::uint32_t id, bool secure);

    std::uint32_t Id() const { return m_id; }
    // Sends one whole frame; raw bytes go out exactly as given, frame or not.
    void Send(const Tamsel::PacketPtr& frame);
    void SendRaw(const std::vector<std::uint8_t>& bytes);
    void Close();
    Tamsel::String Account() const;

    // ILinkEventHandler
    void OnReadyToServe(std::int32_t msgEncoding) override;
    void OnMigrated() override {}
    void OnClose(std::uint8_t reason) override;
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override;
    bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr) override { return false; }
    bool OnRecvMsgTCPRaw(Tamsel::PacketPtr) override { return false; }
    bool OnRecvHttpRequest(const Network::SHttpRequest&) override { return false; }
    bool OnRecvHttpResponse(const Network::SHttpResponse&) override { return false; }
    bool OnHeartBeatTimeOut(std::int32_t) override { return false; }
    bool OnWrongPacketFormat(std::uint32_t wrongPackets) override;
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override { return 0; }

    // IClientMessageReceiver
    void On_Register(const Tamsel::String& registerInfoBase64) override;
    void On_Login(const Tamsel::String& loginInfoBase64) override;
    void On_ClientPing() override;
    void On_RequestDropScheme(const Tamsel::String& dropSchemeRequestBase64) override;
    void On_ReportCombatStats(std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir, bool combat,
                              std::int32_t searches, std::int32_t wallGold, std::int32_t wallElixir,
                              std::int32_t buildingGold, std::int32_t buildingElixir,
                              std::int32_t buildingDarkElixir) override;
    void On_ModifyPassword(const Tamsel::String& oldPasswordMd5, const Tamsel::String& newPasswordMd5) override;
    void On_QueryOperationHistory(std::int64_t since) override;
    void On_UpdateAccountInfo(const Tamsel::String& passwordMd5, const Tamsel::String& field2,
                              const Tamsel::String& email, const Tamsel::String& QQ) override;
    void On_OpenMarket() override;
    void On_QueryMarketItems(bool filter, std::int32_t townHall) override;
    void On_InventoryOperation(std::int32_t settingId, std::int32_t operation, std::int32_t argument) override;
    void On_UploadBillboardItem(const Ravelin::SBillboardItem& item) override;
    void On_UploadSetting(const Ravelin::SUploadedSettingInfo& info, const Ravelin::SUploadedSettingData& data) override;

private:
    void _Say(const std::string& line);
    void _Refuse(std::int32_t operation, const Tamsel::String& text);
    void _Accept(bool login, const Tamsel::String& account);
    // The account this link logged in with; empty (and a refusal sent) when none.
    Tamsel::String _LoggedInAccount(std::int32_t operation);

    StandinServer& m_server;
    const std::uint32_t m_id;
    const bool m_secure;
    mutable std::mutex m_mutex;
    Tamsel::String m_account;
};
