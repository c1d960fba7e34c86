// The handlers of the server's account, bulletin and drop-scheme messages. Each runs on the robot
// thread inside HandleInComingMsg, and catches everything itself so that a failure is named by
// its handler.

#include "assistant/robot/Robot.h"
#include "assistant/session/SessionGame_Client.h"
#include "engine/log/Logging.h"
#include "engine/session/CrashLine.h"
#include "engine/text/PrintableBytes.h"
#include "protocol/server/AccountJson.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/RecordCodecs.h"
#include "protocol/server/UIRelays.h"

#include <json/value.h>

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kAnotherPlace = "Account has logined in at another place! Stop Robot.";

// The refusals after which an automatic login must not be tried again.
constexpr const char* kFinalRefusals[] = {
    "Client and Server version mismatch! Please update your Quillfern to the latest version.",
    "Login failed! Wrong account or password!",
    "Account is frozen!",
};

bool IsFinalRefusal(const Tamsel::String& text)
{
    return std::find(std::begin(kFinalRefusals), std::end(kFinalRefusals), text) != std::end(kFinalRefusals);
}

// The account as the debug line shows it: the second to fourth letters of the name hidden, no
// password digest.
ProtocolGameServer::SAccountInfo Masked(ProtocolGameServer::SAccountInfo account)
{
    for (std::size_t i = 1; i <= 3 && i < account.account.size(); ++i)
        account.account[i] = '.';
    account.password.clear();
    return account;
}

template <class Build>
void Relay(Robot& robot, Build&& build)
{
    robot.present.Post(std::forward<Build>(build));
}

} // namespace

void SessionGame_Client::On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text)
{
    try {
        Robot* robot = Robot::getSingletonPtr();
        if (!robot)
            return;
        // Settled before the window hears of it, so a link lost from now on logs in again with
        // the password the server holds.
        if (operation == ProtocolGameServer::eOpChangePassword)
            robot->account.OnPasswordChangeAnswered(success);
        if (success) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, Tamsel::PrintableBytes(text));
            Relay(*robot, [&] { return ProtocolGameServer::Relay_OperationResult(operation, success, text); });
            return;
        }
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, Tamsel::PrintableBytes(text));
        _OnRefused(*robot, operation, success, text);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::_OnRefused(Robot& robot, std::int32_t operation, bool success, const Tamsel::String& text)
{
    const auto relay = [&] {
        Relay(robot, [&] { return ProtocolGameServer::Relay_OperationResult(operation, success, text); });
    };
    if (operation != ProtocolGameServer::eOpRegister && operation != ProtocolGameServer::eOpLogin) {
        relay();
        return;
    }
    _LoginAnswered();
    _SetServerState(robot, 1);
    // A registration, or the first login from the dialog: the player sees why and the link stays
    // open for the next try.
    if (operation == ProtocolGameServer::eOpRegister || !robot.account.IsKnown()) {
        relay();
        return;
    }
    // An automatic login after a reconnect. A final refusal forgets the account, so the close
    // that follows does not reconnect; any other is retried by that close after 10 s.
    const bool final = IsFinalRefusal(text);
    if (final)
        robot.account.ForgetAccountName();
    ShutDown(1, true);
    if (final)
        relay();
}

void SessionGame_Client::On_RegisterOrLoginOK(bool login, const ProtocolGameServer::SAccountInfo& account,
                                              const ProtocolGameServer::StringMap& /*extras*/,
                                              const Tamsel::String& compressedDataTable)
{
    try {
        Robot* robot = Robot::getSingletonPtr();
        if (!robot)
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, (login ? "Login successfully." : "Register successfully."));
        // After a registration every later link logs in with the new account.
        std::optional<Tamsel::String> loginText;
        if (!login) {
            ProtocolGameServer::SLoginInfo info;
            info.account = account.account;
            info.password = account.password;
            info.version = robot->clientVersion;
            info.clientKey = robot->clientKey;
            loginText = ProtocolGameServer::ToBase64Text(info);
        }
        Json::Value shown;
        ProtocolGameServer::ToJson(shown, Masked(account));
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, shown.toStyledString());
        robot->account.OnAccepted(account, std::move(loginText));
        robot->loginRecord.fill(0);
        _LoginAnswered();
        _SetServerState(*robot, 3);
        LoadServerDataTable(compressedDataTable);
        Relay(*robot, [] { return ProtocolGameServer::Relay_AccountInfoChanged(); });
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_ResponseOperationHistory(const Ravelin::OperationHistoryList& history)
{
    try {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
        if (Robot* robot = Robot::getSingletonPtr())
            Relay(*robot, [&] { return ProtocolGameServer::Relay_ResponseOperationHistory(history); });
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_ResponseDropScheme(const Tamsel::String& dropSchemeResponseBase64)
{
    try {
        Robot* robot = Robot::getSingletonPtr();
        if (!robot)
            return;
        ProtocolGameServer::SDropSchemeResponse response;
        try {
            ProtocolGameServer::FromBase64Text(dropSchemeResponseBase64, response);
        } catch (const std::exception&) {
            // The combat state's wait for the reply runs into its own time-out.
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Wrong drop data!");
            return;
        }
        robot->dropScheme = std::move(response);
        robot->dropSchemeReceived = true;
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_UpdateAccountInfoResult(const Tamsel::String& password, const Tamsel::String& field6,
                                                    const Tamsel::String& email, const Tamsel::String& QQ)
{
    try {
        Robot* robot = Robot::getSingletonPtr();
        if (!robot)
            return;
        robot->account.Modify([&](ProtocolGameServer::SAccountInfo& record) {
            record.password = password;
            record.field6 = field6;
            record.email = email;
            record.QQ = QQ;
        });
        Relay(*robot, [] { return ProtocolGameServer::Relay_AccountInfoChanged(); });
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_BulletinMsg(const Tamsel::String& text, std::int32_t field2)
{
    try {
        if (Robot* robot = Robot::getSingletonPtr())
            Relay(*robot, [&] { return ProtocolGameServer::Relay_BulletinMsg(text, field2); });
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_Ping()
{
    try {
        _SendClientPing();
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

void SessionGame_Client::On_AccountLoginAtAnotherPlace(const Tamsel::String& text)
{
    try {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, Tamsel::PrintableBytes(text));
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, kAnotherPlace);
        Robot* robot = Robot::getSingletonPtr();
        if (!robot)
            return;
        Relay(*robot, [] {
            return ProtocolGameServer::Relay_OperationResult(ProtocolGameServer::eOpLogout, true, kAnotherPlace);
        });
        // The close that follows must not log the account in again.
        robot->account.ForgetAccountName();
        ShutDown(1, true);
        robot->StopThinking();
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}
