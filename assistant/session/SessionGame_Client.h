#pragma once

#include "assistant/robot/DataTable.h"
#include "assistant/robot/ServerAccount.h"
#include "engine/session/SessionPlayer.h"
#include "engine/system/TickTimer.h"
#include "protocol/server/ProtocolGameServer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class Robot;

// The program's one live session with its game server. It logs in (or registers) as soon as its
// link is ready, keeps the link alive with a ping every 30 s of loop time, turns the server's
// messages into changes of the robot's shared data and into notices for the main window, and
// when the link drops asks the session manager to connect again after 10 s while an account is
// known.
//
// Threads: the engine's network threads construct it and deliver OnReadyToServe and OnClose; the
// robot thread runs OnUpdate, which hands the received messages to the handlers below, so the
// handlers run on the robot thread. Anything that changes the account goes through the robot's
// account lock; the market lists change under the robot's market lock.
//
// A close and the server's last messages reach the two threads in either order, so the close is
// split: the network thread marks the link gone and the robot not connected at once, and no
// handler moves the state after that; whether to connect again is decided on the robot thread
// once the messages that came before the close are handled (a notice of a login elsewhere or a
// final refusal forgets the account, and then nothing reconnects).
class SessionGame_Client : public Tamsel::SessionPlayer, public ProtocolGameServer::ICallbackReceiver {
public:
    static constexpr std::int32_t kPingPeriodMs = 30000;
    // Loop time a sent login or registration may wait for its answer before the link is given up.
    static constexpr std::int32_t kLoginAnswerTimeoutMs = 30000;
    // The most a server's data table may inflate to.
    static constexpr std::size_t kDataTableLimit = 65536;

    SessionGame_Client();
    ~SessionGame_Client() override;

    // Link events, network threads.
    void OnReadyToServe(std::int32_t msgEncoding) override;
    void OnClose(std::uint8_t reason) override;

    // Robot thread: the ping, then the received messages (at most 128).
    bool OnUpdate(std::int32_t elapsedMs) override;

    // Main thread, the login command on a link that is already up: the login goes out, the state
    // moves to 2 (unless the link has gone meanwhile) and the answer is awaited as for the login a
    // new link sends.
    void SendLogin(const Tamsel::String& loginText);
    // Main thread: the player leaves this link for another server. The robot counts as not
    // connected at once, so that the other server can be connected, and the link is shut down;
    // its close changes the state no more and connects nothing again.
    void Abandon();

    // The table the server sent with the last login; robot thread.
    const SDataTable& GetServerDataTable() const { return m_serverDataTable; }

    // The server's messages, robot thread.
    void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) override;
    void On_RegisterOrLoginOK(bool login, const ProtocolGameServer::SAccountInfo& account,
                              const ProtocolGameServer::StringMap& extras,
                              const Tamsel::String& compressedDataTable) override;
    void On_Reserved2() override {}
    void On_ResponseOperationHistory(const Ravelin::OperationHistoryList& history) override;
    void On_ResponseDropScheme(const Tamsel::String& dropSchemeResponseBase64) override;
    void On_Reserved5() override {}
    void On_UpdateAccountInfoResult(const Tamsel::String& password, const Tamsel::String& field6,
                                    const Tamsel::String& email, const Tamsel::String& QQ) override;
    void On_BulletinMsg(const Tamsel::String& text, std::int32_t field2) override;
    void On_Ping() override;
    void On_AccountLoginAtAnotherPlace(const Tamsel::String& text) override;
    void On_MarketItemsList(const Ravelin::UploadedSettingInfoList& items) override;
    void On_InventoryChanged(std::int32_t slotCount, const Ravelin::UploadedSettingInfoList& items) override;
    void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) override;
    void On_BillboardItemsList(const Ravelin::BillboardItemList& items) override;
    void On_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data) override;

protected:
    bool HandleInComingMsg(Tamsel::PacketPtr& packet) override;

private:
    void _SendClientPing();
    // Register or Login, then the answer is awaited in state 2.
    void _SendAwaitingAnswer(Robot& robot, const ServerAccount::SLinkRequest& request);
    // A failed registration or login: what it means depends on whether an account is known.
    void _OnRefused(Robot& robot, std::int32_t operation, bool success, const Tamsel::String& text);
    void LoadServerDataTable(const Tamsel::String& compressedDataTable);

    // The robot's session state, unless the link is gone: then it stays "not connected", so that
    // the next connect can start.
    void _SetServerState(Robot& robot, std::int32_t state);
    // Gone, and not because the player left it: what happens next is for the session to decide.
    bool _IsLinkLost();
    // Robot thread, once per closed link, after the messages that came before the close.
    void _AfterLinkGone();
    // Gives the link up when the sent login or registration has had no answer in time.
    void _WatchLoginAnswer(std::int32_t elapsedMs);
    void _LoginAnswered();

    Tamsel::STickTimer m_pingTimer;
    SDataTable m_serverDataTable;

    std::mutex m_linkMutex;
    bool m_linkGone = false;
    bool m_abandoned = false;

    std::atomic<bool> m_loginAnswerAwaited{false};
    std::int64_t m_loginAnswerWaitedMs = 0;
};
