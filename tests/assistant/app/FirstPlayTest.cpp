#include "tests/assistant/app/FirstPlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const CpuWaits::SStall kStall{40s, 3s, 2s, "standin-emulator"};

// Three attacks as every record tells them: the journal, the history, the server and the main window.
SAttackRecords Agreeing()
{
    SAttackRecords records;
    records.paid = {{1000, 2000, 0, 40, 0}, {3000, 500, 20, 40, 2}, {0, 0, 0, 0, 0}};
    records.searched = 7;
    records.history = records.paid;
    records.reported = {{1040, 2040, 0}, {3040, 540, 22}, {0, 0, 0}};
    records.reportedSearches = 7;
    records.shown = {"3", "7", "4080", "2580", "22"};
    return records;
}

} // namespace

// Only a wait for the robot's play that ran out while the machine stalled the run is played again, and
// the first play's wait and stalls are said as warnings; any other failure of the play fails at once.
TEST(FirstPlayTest, OnlyAWaitThatRanOutDuringAStallIsPlayedAgain)
{
    const std::string noDrops = "EndToEndTest.cpp:280: battle 2 has no drops\n";
    const SWaitRanOut noBattle{"no battle began", 30s, 42s};
    const SWaitRanOut noBattleLater{"no battle began", 50s, 60s};
    struct Case {
        const char* name;
        SPlay play;
        EAfterFirstPlay next;
    };
    const Case cases[] = {
        {"every record agreed", {"", std::nullopt, Agreeing()}, EAfterFirstPlay::eDone},
        {"a failure of the play while the machine stalled", {noDrops, std::nullopt, Agreeing()},
         EAfterFirstPlay::eFail},
        {"a wait that ran out during a stall", {"", noBattle, std::nullopt}, EAfterFirstPlay::ePlayAgain},
        {"a wait that ran out after the machine's stalls", {"", noBattleLater, std::nullopt}, EAfterFirstPlay::eFail},
        {"a wait that ran out during a stall, and a failure of the play", {noDrops, noBattle, std::nullopt},
         EAfterFirstPlay::eFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SFirstPlayVerdict verdict = AfterFirstPlay(c.play, {kStall}, 10, 10.0 / 3);
        EXPECT_EQ(verdict.next, c.next);
        if (!c.play.failures.empty()) {
            EXPECT_NE(verdict.text.find(c.play.failures), std::string::npos) << verdict.text;
        }
        if (c.next != EAfterFirstPlay::ePlayAgain)
            continue;
        EXPECT_NE(verdict.text.find(c.play.waitRanOut->what), std::string::npos) << verdict.text;
        EXPECT_NE(verdict.text.find(Described({kStall}).substr(2)), std::string::npos) << verdict.text;
        std::istringstream lines(verdict.text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.starts_with("warning: ")) << line;
    }
}

// Once the robot stopped nothing more can come: a record that is missing then, or tells another
// attack, fails the run at once and is named, though the machine stalled the whole run. The run waits
// for a record only while an attack of the journal has not reached it.
TEST(FirstPlayTest, ARecordLostOrWrongOnceTheRobotStoppedFailsAtOnceAndIsNamed)
{
    const CpuWaits::SStall wholeRun{0s, 600s, 500s, "the program"};
    struct Case {
        const char* name;
        std::function<void(SAttackRecords&)> change;
        bool everyAttackRecorded;
        const char* named;
    };
    const Case cases[] = {
        {"a report the server withheld",
         [](SAttackRecords& r) { r.reported.erase(r.reported.begin() + 1); }, false,
         "the server's reports brought home: 1040/2040/0, 0/0/0; the game's stores gained 1040/2040/0, 3040/540/22, "
         "0/0/0"},
        {"a history row lost", [](SAttackRecords& r) { r.history.pop_back(); }, false, "the combat history's rows"},
        {"a history row that cannot be read",
         [](SAttackRecords& r) {
             r.history.pop_back();
             r.unreadableHistory.push_back("2024-05-01,broken");
         },
         true, "cannot be read: 2024-05-01,broken"},
        {"statistics short of the last attack", [](SAttackRecords& r) { r.shown[0] = "2"; }, false,
         "statistics show attacks 2, the journal 3"},
        {"a report with other loot", [](SAttackRecords& r) { r.reported[0][2] = 5; }, true, "1040/2040/5"},
        {"searches the server miscounted", [](SAttackRecords& r) { r.reportedSearches = 6; }, true,
         "counted 6 searches, the journal 7"},
        {"statistics with other gold", [](SAttackRecords& r) { r.shown[2] = "4000"; }, true,
         "statistics show gold 4000, the journal 4080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SAttackRecords records = Agreeing();
        c.change(records);
        EXPECT_EQ(EveryAttackRecorded(records), c.everyAttackRecorded);
        const SFirstPlayVerdict verdict = AfterFirstPlay({"", std::nullopt, records}, {wholeRun}, 10, 10.0 / 3);
        EXPECT_EQ(verdict.next, EAfterFirstPlay::eFail);
        EXPECT_NE(verdict.text.find(c.named), std::string::npos) << verdict.text;
    }
    EXPECT_TRUE(EveryAttackRecorded(Agreeing()));
}
