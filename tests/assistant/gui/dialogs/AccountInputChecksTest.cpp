#include "assistant/gui/dialogs/AccountInputChecks.h"

#include <gtest/gtest.h>

namespace {

using E = EAccountInputError;

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

} // namespace

TEST(AccountInputChecks, LoginTestsLengthsThenLowerCasesAndTestsCharacters)
{
    struct Case {
        const char* account; // UTF-8
        const char* password;
        E expected;
        const char* accountAfter; // the member afterwards
    };
    const Case cases[] = {
        {"Player01", "secret", E::eNone, "player01"},
        {"abcdef", "x", E::eNone, "abcdef"},                         // 6 characters
        {"ABCDEFGHIJ123456", "x", E::eNone, "abcdefghij123456"},     // 16 characters
        {"abcde", "x", E::eAccountOrPassword, "abcde"},              // 5
        {"abcdefghij1234567", "x", E::eAccountOrPassword, "abcdefghij1234567"}, // 17
        {"Player01", "", E::eAccountOrPassword, "Player01"},         // no password: not lowered
        {"ab_c!", "", E::eAccountOrPassword, "ab_c!"},               // password and length first
        {"abc_123", "x", E::eAccountFormat, "abc_123"},
        {" player01", "x", E::eAccountFormat, " player01"},          // nothing is trimmed
        {"player01 ", "x", E::eAccountFormat, "player01 "},
        {"Jos\xC3\xA9" "123", "x", E::eAccountFormat, "jos\xC3\xA9" "123"}, // accented letter
        {"\xE7\x8E\xA9\xE5\xAE\xB6\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B", "x",
         E::eAccountFormat, "\xE7\x8E\xA9\xE5\xAE\xB6\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B"},
    };
    for (const Case& c : cases) {
        wxString account = wxString::FromUTF8(c.account);
        EXPECT_EQ(CheckLoginInput(account, wxString::FromUTF8(c.password)), c.expected) << c.account;
        EXPECT_EQ(Utf8(account), c.accountAfter) << c.account;
    }
}

TEST(AccountInputChecks, RegistrationTestsContactLengthsBeforeTheNamesCharacters)
{
    struct Case {
        const char* account;
        const char* password;
        const char* retype;
        const char* email;
        const char* qq;
        E expected;
        const char* accountAfter;
    };
    const Case cases[] = {
        {"NewPlayer7", "pw", "pw", "a@b.cn", "12345", E::eNone, "newplayer7"},
        {"newplayer7", "pw", "pw", "abcdef", "abcde", E::eNone, "newplayer7"}, // any form passes
        {"newplayer7", "pw", "pW", "a@b.cn", "12345", E::eAccountOrPassword, "newplayer7"},
        {"newplayer7", "", "", "a@b.cn", "12345", E::eAccountOrPassword, "newplayer7"},
        {"short", "pw", "pw", "a@b.cn", "12345", E::eAccountOrPassword, "short"},
        {"newplayer7", "pw", "pw", "a@b.c", "12345", E::eEmailOrQQ, "newplayer7"},
        {"newplayer7", "pw", "pw", "a@b.cn", "1234", E::eEmailOrQQ, "newplayer7"},
        // The contact lengths come before the name's characters, and the name is not lowered yet.
        {"Bad_Name", "pw", "pw", "a@b.cn", "1234", E::eEmailOrQQ, "Bad_Name"},
        {"Bad_Name", "pw", "pw", "a@b.cn", "12345", E::eAccountFormat, "bad_name"},
        // The name's length comes before the contacts.
        {"bad", "pw", "pw", "", "", E::eAccountOrPassword, "bad"},
    };
    for (const Case& c : cases) {
        wxString account = wxString::FromUTF8(c.account);
        EXPECT_EQ(CheckRegistrationInput(account, c.password, c.retype, c.email, c.qq), c.expected)
            << c.account << " " << c.password << "/" << c.retype << " " << c.email << " " << c.qq;
        EXPECT_EQ(Utf8(account), c.accountAfter);
    }
}

TEST(AccountInputChecks, PasswordChangeNeedsThreeFieldsTwoEqualNewOnesAndADifferentOne)
{
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* retype;
        E expected;
    };
    const Case cases[] = {
        {"old", "new", "new", E::eNone},
        {"", "new", "new", E::ePasswordChange},
        {"old", "", "", E::ePasswordChange},
        {"old", "new", "", E::ePasswordChange},
        {"old", "new", "New", E::ePasswordChange}, // differs only in case
        {"same", "same", "same", E::ePasswordChange},
        {"same", "Same", "Same", E::eNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPasswordChange(c.oldPassword, c.newPassword, c.retype), c.expected)
            << c.oldPassword << " " << c.newPassword << " " << c.retype;
}

TEST(AccountInputChecks, AccountInfoTestsContactLengthsBeforeThePassword)
{
    struct Case {
        const char* email;
        const char* qq;
        const char* password;
        E expected;
    };
    const Case cases[] = {
        {"abcdef", "12345", "pw", E::eNone}, // exactly 6 and 5
        {"abcde", "12345", "pw", E::eEmailOrQQ},
        {"abcdef", "1234", "pw", E::eEmailOrQQ},
        {"abcdef", "", "", E::eEmailOrQQ}, // a cleared QQ field wins over the empty password
        {"abcdef", "12345", "", E::ePasswordEmpty},
        // Lengths count characters, not bytes: four characters in twelve bytes are too short.
        {"\xE9\x82\xAE\xE4\xBB\xB6\xE5\x9C\xB0\xE5\x9D\x80", "12345", "pw", E::eEmailOrQQ},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAccountInfoUpdate(wxString::FromUTF8(c.email), c.qq, c.password), c.expected)
            << c.email << " " << c.qq;
}
