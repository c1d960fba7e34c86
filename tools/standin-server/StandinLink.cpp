#include "tools/standin-server/StandinLink.h"

#include "engine/core/DateTime.h"
#include "network/INetworkSession.h"
#include "network/ServiceInfo.h"
#include "protocol/FrameHeader.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/RecordCodecs.h"
#include "tools/standin-server/StandinServer.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

using namespace ProtocolGameServer;

constexpr const char* kClientVersion = "PC:3.00";
constexpr const char* kWrongPassword = "Login failed! Wrong account or password!";
constexpr const char* kFrozen = "Account is frozen!";
constexpr const char* kVersionMismatch =
    "Client and Server version mismatch! Please update your Quillfern to the latest version.";
constexpr const char* kAccountTaken = "Account already exists!";
constexpr const char* kInvalidName = "Invalid account name!";
constexpr const char* kInvalidPassword = "Invalid password!";
constexpr const char* kNotLoggedIn = "Please login first!";

// The refusal of a registration or a password change the accounts did not take.
const char* Refusal(AccountStore::EChange change)
{
    switch (change) {
    case AccountStore::EChange::eTaken: return kAccountTaken;
    case AccountStore::EChange::eInvalidName: return kInvalidName;
    case AccountStore::EChange::eInvalidDigest: return kInvalidPassword;
    case AccountStore::EChange::eNotSaved: return "The server could not save the change, please try again later.";
    case AccountStore::EChange::eUnknownOrWrongPassword: return "Wrong password!";
    case AccountStore::EChange::eDone: break;
    }
    return "";
}

std::string Text(const Tamsel::String& text)
{
    return std::string(text.data(), text.size());
}

// A record that travels as Base64 text; false when the text is no such record.
template <class Record>
bool Decode(const Tamsel::String& text, Record& record)
{
    try {
        FromBase64Text(text, record);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

StandinLink::StandinLink(StandinServer& server, std::uint32_t id, bool secure)
    : m_server(server), m_id(id), m_secure(secure)
{
}

void StandinLink::_Say(const std::string& line)
{
    m_server.Say(line);
}

void StandinLink::Send(const Tamsel::PacketPtr& frame)
{
    if (const Network::NetworkSessionPtr session = GetSession())
        session->SendMsgPacket(frame);
}

void StandinLink::SendRaw(const std::vector<std::uint8_t>& bytes)
{
    if (const Network::NetworkSessionPtr session = GetSession())
        session->SendMsgBinaryRawTCP(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void StandinLink::Close()
{
    if (const Network::NetworkSessionPtr session = GetSession())
        session->ShutDown(1, true);
}

Tamsel::String StandinLink::Account() const
{
    std::lock_guard lock(m_mutex);
    return m_account;
}

void StandinLink::OnReadyToServe(std::int32_t)
{
    _Say("link " + std::to_string(m_id) + " open" + (m_secure ? " secure" : " plain"));
}

void StandinLink::OnClose(std::uint8_t reason)
{
    _Say("link " + std::to_string(m_id) + " closed " + std::to_string(reason));
    m_server.OnLinkClosed(this);
}

// As the engine's own player does: the service's WrongPacket limit (0 or less: none) says how many
// unknown or malformed messages the link takes before it ends.
bool StandinLink::OnWrongPacketFormat(std::uint32_t wrongPackets)
{
    const Network::NetworkSessionPtr session = GetSession();
    const Network::ServiceInfo* service = session ? session->GetServiceInfo() : nullptr;
    const std::int32_t limit = service ? service->WrongPacket : 0;
    if (limit <= 0 || wrongPackets <= static_cast<std::uint32_t>(limit))
        return true;
    _Say("link " + std::to_string(m_id) + " more than " + std::to_string(limit) + " wrong messages");
    return false;
}

bool StandinLink::OnRecvMsgPacket(Tamsel::PacketPtr packet)
{
    try {
        packet->Skip(static_cast<std::uint32_t>(Network::FrameHeader::Size));
        if (!DispatchClientMessage(*packet, *this)) {
            _Say("recv unknown " + std::to_string(packet->GetMessageId()));
            return false;
        }
    } catch (const std::exception& error) {
        _Say(std::string("recv malformed ") + error.what());
        return false;
    }
    return true;
}

// ---- accounts ----------------------------------------------------------------------------------

void StandinLink::_Refuse(std::int32_t operation, const Tamsel::String& text)
{
    _Say("send OperationResult " + std::to_string(operation) + " 0 " + Text(text));
    Send(BuildMessage(eOperationResult, operation, false, text));
}

void StandinLink::_Accept(bool login, const Tamsel::String& account)
{
    const Network::NetworkSessionPtr session = GetSession();
    const Tamsel::String address = session ? session->GetRemoteAddress().Host : Tamsel::String();
    const std::optional<SAccountInfo> sent = m_server.Accounts().RecordLogin(account, address);
    if (!sent)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_account = account;
    }
    _Say(std::string("send RegisterOrLoginOK ") + (login ? "login " : "register ") + Text(account));
    Send(BuildMessage(eRegisterOrLoginOK, login, *sent, StringMap{}, m_server.CompressedDataTable()));
}

void StandinLink::On_Register(const Tamsel::String& registerInfoBase64)
{
    SRegisterInfo info;
    if (!Decode(registerInfoBase64, info)) {
        _Say("recv Register unreadable");
        _Refuse(eOpRegister, kWrongPassword);
        return;
    }
    _Say("recv Register " + Text(info.account));
    if (m_server.IsStalled())
        return;
    if (info.version != kClientVersion) {
        _Refuse(eOpRegister, kVersionMismatch);
        return;
    }
    if (const AccountStore::EChange change = m_server.Accounts().Register(info); change != AccountStore::EChange::eDone) {
        _Refuse(eOpRegister, Refusal(change));
        return;
    }
    _Accept(false, info.account);
}

void StandinLink::On_Login(const Tamsel::String& loginInfoBase64)
{
    SLoginInfo info;
    if (!Decode(loginInfoBase64, info)) {
        _Say("recv Login unreadable");
        _Refuse(eOpLogin, kWrongPassword);
        return;
    }
    _Say("recv Login " + Text(info.account));
    if (m_server.IsStalled())
        return;
    if (const std::optional<Tamsel::String> refusal = m_server.TakeLoginRefusal()) {
        _Refuse(eOpLogin, *refusal);
        return;
    }
    if (info.version != kClientVersion) {
        _Refuse(eOpLogin, kVersionMismatch);
        return;
    }
    switch (m_server.Accounts().CheckLogin(info.account, info.password)) {
    case AccountStore::ELogin::eUnknownOrWrongPassword:
        _Refuse(eOpLogin, kWrongPassword);
        return;
    case AccountStore::ELogin::eFrozen:
        _Refuse(eOpLogin, kFrozen);
        return;
    case AccountStore::ELogin::eAccepted:
        _Accept(true, info.account);
        return;
    }
}

Tamsel::String StandinLink::_LoggedInAccount(std::int32_t operation)
{
    Tamsel::String account = Account();
    if (account.empty())
        _Refuse(operation, kNotLoggedIn);
    return account;
}

void StandinLink::On_ClientPing()
{
    _Say("recv ClientPing");
}

void StandinLink::On_RequestDropScheme(const Tamsel::String& dropSchemeRequestBase64)
{
    SDropSchemeRequest request;
    if (!Decode(dropSchemeRequestBase64, request)) {
        _Say("recv RequestDropScheme unreadable");
        return;
    }
    _Say("recv RequestDropScheme " + std::to_string(request.matchKind));
    if (m_server.IsStalled())
        return;
    if (m_server.IsDropSchemeBroken()) {
        Send(BuildMessage(eResponseDropScheme, Tamsel::String("%%% not a drop scheme %%%")));
        return;
    }
    // Drop on the sides the request's points lie on, and echo the points themselves.
    SDropSchemeResponse response;
    response.scheme = request.dropPoints.empty() ? 0 : 1;
    response.sides = {0, 1, 2, 3};
    response.points = request.dropPoints;
    response.extra = {request.matchKind};
    Send(BuildMessage(eResponseDropScheme, ToBase64Text(response)));
}

void StandinLink::On_ReportCombatStats(std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir, bool combat,
                                       std::int32_t searches, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t)
{
    const std::string fields = "ReportCombatStats " + std::to_string(gold) + " " + std::to_string(elixir) + " "
                               + std::to_string(darkElixir) + " " + std::to_string(combat ? 1 : 0) + " "
                               + std::to_string(searches);
    if (combat && m_server.TakeWithheldReport()) {
        _Say("withheld " + fields);
        return;
    }
    _Say("recv " + fields);
    const Tamsel::String account = Account();
    if (!account.empty())
        m_server.Accounts().AddCombatReport(account, gold, elixir, darkElixir, combat, searches);
}

void StandinLink::On_ModifyPassword(const Tamsel::String& oldPasswordMd5, const Tamsel::String& newPasswordMd5)
{
    _Say("recv ModifyPassword");
    const Tamsel::String account = _LoggedInAccount(eOpChangePassword);
    if (account.empty())
        return;
    const AccountStore::EChange change = m_server.Accounts().ChangePassword(account, oldPasswordMd5, newPasswordMd5);
    const bool changed = change == AccountStore::EChange::eDone;
    Send(BuildMessage(eOperationResult, std::int32_t{eOpChangePassword}, changed,
                      Tamsel::String(changed ? "Password changed." : Refusal(change))));
}

void StandinLink::On_QueryOperationHistory(std::int64_t since)
{
    _Say("recv QueryOperationHistory");
    const Tamsel::String account = _LoggedInAccount(eOpQuery);
    if (account.empty())
        return;
    Ravelin::SOperationHistory entry;
    entry.time = std::max<std::int64_t>(since, Tamsel::NowDateTime().utcTime());
    entry.fromWhere = "127.0.0.1";
    entry.operation = eOpLogin;
    entry.context = "Login successfully.";
    Send(BuildMessage(eResponseOperationHistory, Ravelin::OperationHistoryList{entry}));
}

void StandinLink::On_UpdateAccountInfo(const Tamsel::String& passwordMd5, const Tamsel::String& field2,
                                       const Tamsel::String& email, const Tamsel::String& QQ)
{
    _Say("recv UpdateAccountInfo");
    const Tamsel::String account = _LoggedInAccount(eOpUpdateAccountInfo);
    if (account.empty())
        return;
    if (m_server.Accounts().CheckLogin(account, passwordMd5) != AccountStore::ELogin::eAccepted) {
        _Refuse(eOpUpdateAccountInfo, "Wrong password!");
        return;
    }
    m_server.Accounts().UpdateContact(account, email, QQ);
    Send(BuildMessage(eUpdateAccountInfoResult, passwordMd5, field2, email, QQ));
}

// ---- the settings market -----------------------------------------------------------------------

void StandinLink::On_OpenMarket()
{
    _Say("recv OpenMarket");
    if (_LoggedInAccount(eOpCommonOperation).empty())
        return;
    Send(BuildMessage(eMarketItemsList, m_server.MarketItems(false, -1)));
    Send(BuildMessage(eInventoryChanged, std::int32_t{10}, Ravelin::UploadedSettingInfoList{}));
    Send(BuildMessage(eBillboardItemsList, m_server.Billboard()));
}

void StandinLink::On_QueryMarketItems(bool filter, std::int32_t townHall)
{
    _Say("recv QueryMarketItems " + std::to_string(filter ? 1 : 0) + " " + std::to_string(townHall));
    if (_LoggedInAccount(eOpCommonOperation).empty())
        return;
    Send(BuildMessage(eMarketItemsList, m_server.MarketItems(filter, townHall)));
}

void StandinLink::On_InventoryOperation(std::int32_t settingId, std::int32_t operation, std::int32_t argument)
{
    _Say("recv InventoryOperation " + std::to_string(settingId) + " " + std::to_string(operation) + " "
         + std::to_string(argument));
    if (_LoggedInAccount(operation).empty())
        return;
    std::optional<Ravelin::SUploadedSettingData> downloaded;
    if (!m_server.ApplyInventoryOperation(settingId, operation, downloaded)) {
        _Refuse(operation, "No such setting!");
        return;
    }
    if (downloaded)
        Send(BuildMessage(eInventoryDataDownloaded, *downloaded));
    Send(BuildMessage(eInventoryOperationResult, operation, settingId));
}

void StandinLink::On_UploadBillboardItem(const Ravelin::SBillboardItem& item)
{
    _Say("recv UploadBillboardItem");
    const Tamsel::String account = _LoggedInAccount(eOpBillboardUpload);
    if (account.empty())
        return;
    Ravelin::SBillboardItem entry = item;
    entry.account = account;
    entry.uploadTime = Tamsel::NowDateTime().utcTime();
    m_server.AddBillboardItem(entry);
    Send(BuildMessage(eBillboardItemsList, m_server.Billboard()));
}

void StandinLink::On_UploadSetting(const Ravelin::SUploadedSettingInfo& info, const Ravelin::SUploadedSettingData& data)
{
    _Say("recv UploadSetting");
    const Tamsel::String account = _LoggedInAccount(eOpUploadSetting);
    if (account.empty())
        return;
    Ravelin::SUploadedSettingInfo entry = info;
    entry.uploader = account;
    entry.uploadTime = Tamsel::NowDateTime().utcTime();
    const std::int32_t id = m_server.AddSetting(entry, data);
    Send(BuildMessage(eOperationResult, std::int32_t{eOpUploadSetting}, true,
                      Tamsel::String("Setting uploaded: " + std::to_string(id))));
}
