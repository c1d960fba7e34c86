#pragma once

// The game-server client against the stand-in server on loopback: a robot without a thread, a
// main window that writes down every notice, the application's network pointed at the stand-in
// server through its configuration, and the test thread as the robot thread, which feeds the
// elapsed time by hand.

#include "StandinProcess.h"

#include "assistant/robot/Robot.h"
#include "assistant/session/GameNetwork.h"
#include "assistant/session/SessionGame_Client.h"
#include "engine/config/FileConfig.h"
#include "engine/log/MemoryLogListener.h"
#include "protocol/IAIPresent.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The main window as the session reaches it: every notice as one line ("OperationResult 7 0
// text", "AccountInfoChanged", "BulletinMsg text 3", "MarketListsChanged 0 0", ...).
class NoticeRecorder : public IAIPresent, private ProtocolUILogic_Client::ICallbackReceiver {
public:
    void OnScreenshot(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t) override {}
    void OnScreenshot(HBITMAP) override {}
    void PostPacket(const Tamsel::PacketPtr& packet) override;

    std::vector<std::string> Notices();
    std::size_t Count(const std::string& prefix);
    void Clear();

private:
    void Add(std::string line);
    void On_RobotRunningChanged(bool running) override;
    void On_BSVisibleChanged(bool) override {}
    void On_RobotPausedChanged(bool) override {}
    void On_LogMessage(const Tamsel::String&, std::int32_t, const Tamsel::String&) override {}
    void On_StatsUpdated(const UIStatsRecord&) override {}
    void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) override;
    void On_AccountInfoChanged() override;
    void On_ResponseOperationHistory(Tamsel::Packet&) override;
    void On_ClearPickedBuilding(std::int32_t) override {}
    void On_BulletinMsg(const Tamsel::String& text, std::int32_t value) override;
    void On_MarketListsChanged(std::int32_t listKind, std::int32_t value) override;
    void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) override;
    void On_InventoryDataDownloaded(Tamsel::Packet&) override;
    void On_ShowAlert(const Tamsel::String&, const Tamsel::String&, std::int32_t) override {}

    std::mutex m_mutex;
    std::vector<std::string> m_notices;
};

class GameServerTest : public ::testing::Test {
protected:
    static constexpr const char* kAccount = "player01";
    static constexpr const char* kPassword = "Secret#1";

    GameServerTest();
    ~GameServerTest() override;

    // The stand-in server with the player's account (and a frozen one), then the network. The
    // services point at the server; the encrypted one pins the server's key.
    void Start(std::vector<std::string> serverArguments = {});

    SessionManager& Manager() { return *network.GetSessionManager(); }
    // One robot pass of the given length.
    void Update(std::int32_t elapsedMs) { Manager().OnUpdate(elapsedMs); }
    // Passes of no length (so no timer moves) until the condition holds; false after the guard.
    bool UpdateUntil(const std::function<bool()>& condition);
    // Waits without a robot pass until the condition holds, so that what the network threads
    // deliver meanwhile piles up for the robot thread; false after the guard.
    bool WaitUntil(const std::function<bool()>& condition);
    // The connects started so far ("Connecting ..." lines).
    std::size_t Connects();
    // The current game session as the client class, or null.
    SessionGame_Client* Current();

    // The texts the dialogs store before they connect.
    static Tamsel::String LoginText(const char* account, const char* password);
    static Tamsel::String RegisterText(const char* account, const char* password);
    static Tamsel::String RegisterTextWithDigest(const Tamsel::String& account, const Tamsel::String& digest);
    static Tamsel::String Digest(const char* password);

    // Stores the login text, connects to the service and waits until the session is logged in.
    void LogIn(std::int32_t serverIndex = 0);
    // The server closes the link; waits until the client has handled the close, up to the
    // reconnect request when an account is known.
    void ServerCloses();
    // The server's last messages and its close reach the client before the robot thread looks:
    // waits until the current session holds that many unhandled messages, has the server close
    // the link and waits until the network thread has told the session. Returns the session.
    Tamsel::SessionPlayerPtr CloseWithMessagesQueued(std::size_t messages);
    // Sends a combat report and waits until the server has it: everything the client sent before
    // has arrived by then.
    void Barrier();

    Tamsel::ScopedLogCapture log;
    ScratchFolder folder;
    std::unique_ptr<StandinProcess> server;
    NoticeRecorder window;
    Robot robot;
    GameNetwork network;

private:
    bool _PollUntil(const std::function<bool()>& condition, bool update);
};
