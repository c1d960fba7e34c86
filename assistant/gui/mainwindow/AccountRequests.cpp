#include "assistant/gui/mainwindow/AccountRequests.h"

#include "assistant/gui/pages/FrameMainCombatPage.h"
#include "assistant/gui/widgets/WxText.h"
#include "engine/codec/Digest.h"
#include "engine/core/DateTime.h"
#include "protocol/server/RecordCodecs.h"
#include "protocol/server/ServerRecords.h"

#include <wx/intl.h>

namespace {

// Translated where they are shown.
constexpr const char* kInProgress = wxTRANSLATE("Register/Login in progress, please wait!");
constexpr const char* kAlreadyLoggedIn = wxTRANSLATE("Already login!");
constexpr const char* kWillReconnect = wxTRANSLATE("Robot will reconnect automatically!");

bool LoginUnderWay(std::int32_t serverState)
{
    return serverState == 0 || serverState == 2;
}

} // namespace

Tamsel::String PasswordDigest(const wxString& password)
{
    return Tamsel::GetMD5Hex(std::string_view(WxStringToUtf8(password)));
}

Tamsel::String AccountNameOf(const wxString& typed)
{
    return WxStringToUtf8(typed.Lower());
}

Tamsel::String MakeLoginText(const Tamsel::String& account, const Tamsel::String& passwordDigest,
                             const Tamsel::String& clientVersion, const Tamsel::String& clientKey)
{
    ProtocolGameServer::SLoginInfo info;
    info.account = account;
    info.password = passwordDigest;
    info.version = clientVersion;
    info.clientKey = clientKey;
    return ProtocolGameServer::ToBase64Text(info);
}

Tamsel::String MakeRegisterText(const Tamsel::String& account, const Tamsel::String& passwordDigest,
                                const Tamsel::String& email, const Tamsel::String& qq,
                                const Tamsel::String& clientVersion, const Tamsel::String& clientKey)
{
    ProtocolGameServer::SRegisterInfo info;
    info.account = account;
    info.password = passwordDigest;
    info.email = email;
    info.QQ = qq;
    info.version = clientVersion;
    info.clientKey = clientKey;
    return ProtocolGameServer::ToBase64Text(info);
}

SAccountButtonAnswer AnswerLoginButton(std::int32_t serverState, bool accountKnown, bool loginTextStored)
{
    if (accountKnown) {
        if (LoginUnderWay(serverState))
            return {false, kInProgress};
        if (serverState == 4)
            return {false, kWillReconnect};
        if (serverState == 3)
            return {false, kAlreadyLoggedIn};
        return {};
    }
    if (loginTextStored && LoginUnderWay(serverState))
        return {false, kInProgress};
    return {true, nullptr};
}

SAccountButtonAnswer AnswerRegisterButton(std::int32_t serverState, bool accountKnown, bool anyTextStored)
{
    if (accountKnown)
        return {false, kAlreadyLoggedIn};
    if (anyTextStored && LoginUnderWay(serverState))
        return {false, kInProgress};
    return {true, nullptr};
}

bool QueryQuota::Allows(std::uint64_t nowMs) const
{
    return !m_lastSentMs || nowMs - *m_lastSentMs >= kPeriodMs;
}

void QueryQuota::Take(std::uint64_t nowMs)
{
    m_lastSentMs = nowMs;
}

std::int64_t QueryStartTime(const wxDateTime& localDate)
{
    const std::string text = (localDate.FormatISODate() + " " + localDate.FormatISOTime()).utf8_string();
    int zone = 0;
    const Tamsel::DateTime parsed = Tamsel::DateTimeParser::parse("%Y-%m-%d %H:%M:%S", text, zone);
    // The text carries no zone: it is the local time of the picker, whose offset on that date
    // (summer time included) turns it into UTC.
    const Tamsel::LocalDateTime local(parsed.year(), parsed.month(), parsed.day(), parsed.hour(), parsed.minute(),
                                      parsed.second());
    return local.utc().utcTime();
}

std::int32_t OtherTroopsSettingIndex(int buttonId)
{
    switch (buttonId) {
    case ID_BUTTON_ACTIVE_OTHERS: return 0;
    case ID_BUTTON_INACTIVE_OTHERS: return 1;
    default: return 2;
    }
}
