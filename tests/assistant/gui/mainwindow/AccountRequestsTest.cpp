#include "assistant/gui/mainwindow/AccountRequests.h"
#include "assistant/gui/pages/FrameMainCombatPage.h"
#include "assistant/gui/pages/FrameMainForTrophiesPage.h"
#include "engine/codec/Digest.h"
#include "engine/core/DateTime.h"
#include "engine/core/TimeStampText.h"
#include "protocol/server/RecordCodecs.h"
#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

namespace {

constexpr const char* kInProgress = "Register/Login in progress, please wait!";
constexpr const char* kAlreadyLoggedIn = "Already login!";
constexpr const char* kWillReconnect = "Robot will reconnect automatically!";

std::string Shown(const SAccountButtonAnswer& answer)
{
    if (answer.openDialog)
        return answer.hint ? "dialog and a hint?" : "dialog";
    return answer.hint ? answer.hint : "nothing";
}

bool IsLowerHexDigest(const Tamsel::String& text)
{
    return std::regex_match(std::string(text), std::regex("[0-9a-f]{32}"));
}

// The zone for the lifetime of the guard; the C library reads it again at tzset.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_zone("TZ", std::string(zone)) { tzset(); }
    ~ScopedTimeZone() { tzset(); }

private:
    ScopedEnvironment m_zone;
};

} // namespace

TEST(AccountRequests, LoginButtonByStateAccountAndStoredText)
{
    struct Case {
        std::int32_t state;
        bool accountKnown;
        bool loginTextStored;
        std::string shown;
    };
    const Case cases[] = {
        // An account the server accepted: the session brings it back by itself.
        {0, true, true, kInProgress},
        {2, true, true, kInProgress},
        {4, true, true, kWillReconnect},
        {3, true, true, kAlreadyLoggedIn},
        {1, true, true, "nothing"},
        // No account yet: only a login already on its way holds the dialog back.
        {0, false, true, kInProgress},
        {2, false, true, kInProgress},
        {0, false, false, "dialog"},
        {2, false, false, "dialog"},
        {1, false, true, "dialog"},
        {4, false, true, "dialog"},
        {4, false, false, "dialog"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(AnswerLoginButton(c.state, c.accountKnown, c.loginTextStored)), c.shown)
            << "state " << c.state << ", account " << c.accountKnown << ", text " << c.loginTextStored;
}

TEST(AccountRequests, RegisterButtonByStateAccountAndStoredText)
{
    struct Case {
        std::int32_t state;
        bool accountKnown;
        bool anyTextStored;
        std::string shown;
    };
    const Case cases[] = {
        {3, true, true, kAlreadyLoggedIn},
        {4, true, false, kAlreadyLoggedIn},
        {1, true, false, kAlreadyLoggedIn},
        {0, false, true, kInProgress},
        {2, false, true, kInProgress},
        {0, false, false, "dialog"},
        {1, false, true, "dialog"},
        {4, false, true, "dialog"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(AnswerRegisterButton(c.state, c.accountKnown, c.anyTextStored)), c.shown)
            << "state " << c.state << ", account " << c.accountKnown << ", text " << c.anyTextStored;
}

TEST(AccountRequests, TheLoginAndRegisterTextsDecodeToTheirFieldsWithOnlyTheDigest)
{
    const wxString password = wxString::FromUTF8("Geheim\xc3\xa4#1");
    const Tamsel::String digest = PasswordDigest(password);
    EXPECT_TRUE(IsLowerHexDigest(digest)) << digest;
    // MD5 of the UTF-8 bytes, not of some other encoding of the text.
    EXPECT_EQ(digest, Tamsel::GetMD5Hex(std::string_view("Geheim\xc3\xa4#1")));
    EXPECT_EQ(PasswordDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");

    const Tamsel::String account = AccountNameOf(wxString::FromUTF8("PlayerOne"));
    EXPECT_EQ(account, "playerone");

    ProtocolGameServer::SLoginInfo login;
    ProtocolGameServer::FromBase64Text(MakeLoginText(account, digest, "PC:3.00", "0123456789abcdef0123456789abcdef"),
                                       login);
    ProtocolGameServer::SLoginInfo expectedLogin{"playerone", digest, "", "PC:3.00",
                                                 "0123456789abcdef0123456789abcdef", ""};
    EXPECT_EQ(login, expectedLogin);

    ProtocolGameServer::SRegisterInfo registration;
    ProtocolGameServer::FromBase64Text(
        MakeRegisterText(account, digest, "me@example.com", "12345", "PC:3.00", "0123456789abcdef0123456789abcdef"),
        registration);
    ProtocolGameServer::SRegisterInfo expectedRegistration{
        "playerone", digest, "", "me@example.com", "12345", "", "PC:3.00", "0123456789abcdef0123456789abcdef", "", ""};
    EXPECT_EQ(registration, expectedRegistration);
}

TEST(AccountRequests, TheQueryQuotaCountsTwoMinutesFromTheLastQuerySent)
{
    QueryQuota quota;
    // The first query of a run goes whatever the clock says.
    EXPECT_TRUE(quota.Allows(0));
    EXPECT_TRUE(quota.Allows(5000));
    quota.Take(5000);
    EXPECT_FALSE(quota.Allows(5000));
    EXPECT_FALSE(quota.Allows(5000 + QueryQuota::kPeriodMs - 1));
    EXPECT_TRUE(quota.Allows(5000 + QueryQuota::kPeriodMs));
}

TEST(AccountRequests, TheQueryStartsAtTheLocalDateThePlayerPicked)
{
    // Eight hours east of UTC, no summer time: local midnight is 16:00 the day before in UTC.
    const ScopedTimeZone zone("CST-8");
    const wxDateTime picked(14, wxDateTime::Dec, 2026);
    EXPECT_EQ(QueryStartTime(picked), Tamsel::DateTime(2026, 12, 13, 16, 0, 0).utcTime());
    EXPECT_EQ(Tamsel::TimeStampToText(QueryStartTime(picked)), "2026-12-14 00:00:00");
}

TEST(AccountRequests, OtherTroopsButtonsEditTheirDropSetting)
{
    EXPECT_EQ(OtherTroopsSettingIndex(ID_BUTTON_ACTIVE_OTHERS), 0);
    EXPECT_EQ(OtherTroopsSettingIndex(ID_BUTTON_INACTIVE_OTHERS), 1);
    EXPECT_EQ(OtherTroopsSettingIndex(ID_BUTTON_DROP_DETAILS), 2);
    EXPECT_EQ(OtherTroopsSettingIndex(wxID_ANY), 2);
}
