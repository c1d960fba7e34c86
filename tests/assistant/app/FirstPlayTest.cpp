#include "tests/assistant/app/FirstPlay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;

const CpuWaits::SStall kStall{40s, 3s, 2s, "standin-emulator"};

} // namespace

// Only a wait for the program that ran out while the machine stalled the run is played again, and the
// first play's wait and stalls are said as warnings; a record that does not agree fails at once.
TEST(FirstPlayTest, OnlyAWaitThatRanOutDuringAStallIsPlayedAgain)
{
    const std::string historyRowLost = "EndToEndTest.cpp:260: history has 2 rows, the game paid 3 attacks\n";
    const SWaitRanOut noBattle{"no battle began", 30s, 42s};
    const SWaitRanOut noBattleLater{"no battle began", 50s, 60s};
    struct Case {
        const char* name;
        std::string failures;
        std::optional<SWaitRanOut> waitRanOut;
        std::vector<CpuWaits::SStall> stalls;
        EAfterFirstPlay next;
    };
    const Case cases[] = {
        {"every record agreed", "", std::nullopt, {kStall}, EAfterFirstPlay::eDone},
        {"a history row lost while the machine stalled", historyRowLost, std::nullopt, {kStall},
         EAfterFirstPlay::eFail},
        {"a wait that ran out during a stall", "", noBattle, {kStall}, EAfterFirstPlay::ePlayAgain},
        {"a wait that ran out after the machine's stalls", "", noBattleLater, {kStall}, EAfterFirstPlay::eFail},
        {"a wait that ran out during a stall, and a record that does not agree", historyRowLost, noBattle, {kStall},
         EAfterFirstPlay::eFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SFirstPlayVerdict verdict = AfterFirstPlay(c.failures, c.waitRanOut, c.stalls, 10, 10.0 / 3);
        EXPECT_EQ(verdict.next, c.next);
        if (!c.failures.empty()) {
            EXPECT_NE(verdict.text.find(c.failures), std::string::npos) << verdict.text;
        }
        if (c.next != EAfterFirstPlay::ePlayAgain)
            continue;
        EXPECT_NE(verdict.text.find(c.waitRanOut->what), std::string::npos) << verdict.text;
        EXPECT_NE(verdict.text.find(Described({kStall}).substr(2)), std::string::npos) << verdict.text;
        std::istringstream lines(verdict.text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.starts_with("warning: ")) << line;
    }
}
