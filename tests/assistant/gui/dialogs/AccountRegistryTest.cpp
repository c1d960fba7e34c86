#include "assistant/gui/dialogs/AccountRegistry.h"

#include "tests/assistant/gui/dialogs/AccountTestSupport.h"

#include <gtest/gtest.h>


using AccountTest::Program;
using AccountTest::ScratchRegistry;
using AccountTest::Values;

TEST(AccountRegistry, ReadsTheNameAndOnlyARememberOfOne)
{
    struct Case {
        std::optional<Values> programKey;
        std::optional<std::string> account;
        bool remember;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {Values{}, std::nullopt, false},
        {Values{{"Account", "player01"}, {"RememberAccount", 1u}}, "player01", true},
        {Values{{"Account", "player01"}, {"RememberAccount", 0u}}, "player01", false},
        {Values{{"Account", "player01"}, {"RememberAccount", 2u}}, "player01", false},
        {Values{{"Account", "player01"}}, "player01", false},
        {Values{{"RememberAccount", 1u}}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        ScratchRegistry registry(c.programKey);
        const SRememberedAccount read = ReadRememberedAccount();
        EXPECT_EQ(read.account, c.account);
        EXPECT_EQ(read.remember, c.remember);
    }
}

TEST(AccountRegistry, LoginStoresTheChoiceAndTheNameOnlyWhenTicked)
{
    ScratchRegistry registry(std::nullopt);
    RememberLogin("player01", true);
    EXPECT_EQ(registry.Everything(), (Values{{Program("Account"), "player01"}, {Program("RememberAccount"), 1u}}));
    const SRememberedAccount first = ReadRememberedAccount();
    EXPECT_EQ(first.account, "player01");
    EXPECT_TRUE(first.remember);

    // Unticking keeps the old name, so the next dialog shows it with the box unticked.
    RememberLogin("someoneelse", false);
    EXPECT_EQ(registry.Everything(),
              (Values{{Program("Account"), "player01"}, {Program("RememberAccount"), 0u}}));
    const SRememberedAccount second = ReadRememberedAccount();
    EXPECT_EQ(second.account, "player01");
    EXPECT_FALSE(second.remember);
}

TEST(AccountRegistry, RegistrationReplacesTheNameOnlyWhileNamesAreRemembered)
{
    struct Case {
        std::optional<Values> before;
        Values after;
    };
    const Case cases[] = {
        {Values{{"Account", "player01"}, {"RememberAccount", 1u}},
         {{Program("Account"), "newplayer7"}, {Program("RememberAccount"), 1u}}},
        {Values{{"Account", "player01"}, {"RememberAccount", 0u}},
         {{Program("Account"), "player01"}, {Program("RememberAccount"), 0u}}},
        {Values{{"Account", "player01"}}, {{Program("Account"), "player01"}}},
        {Values{}, {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        ScratchRegistry registry(c.before);
        RememberRegistration("newplayer7");
        EXPECT_EQ(registry.Everything(), c.after);
        EXPECT_EQ(registry.ProgramKeyExists(), c.before.has_value())
            << "a registration never creates the key";
    }
}
