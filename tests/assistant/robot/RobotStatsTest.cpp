#include "tests/assistant/robot/RobotTestSupport.h"

#include "protocol/ProtocolUILogic_Server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kMinute = 60'000'000;

TEST_F(RobotTest, TheStatisticsRecordCarriesTheCountersAndTheDerivedValues)
{
    CreateRobot();
    robot->searchCount = 12;
    robot->lootGold = 1000;
    robot->searchGoldSpent = 3000;
    robot->lootElixir = 5'000'000'000;
    robot->trainingElixirSpent = 1;
    robot->lootDarkElixir = 0;
    robot->trainingDarkElixirSpent = 40;
    robot->darkElixir = 77;
    robot->runTime = 59 * kMinute + 59'000'000;
    robot->UpdateStats();
    window.Drain();
    ASSERT_EQ(window.stats.size(), 1u);
    const UIStatsRecord& record = window.stats[0];
    EXPECT_EQ(record.searchCount, 12);
    EXPECT_EQ(record.runMinutes, 59);
    EXPECT_EQ(record.netGold, -2000);
    EXPECT_EQ(record.netElixir, 4'999'999'999);
    EXPECT_EQ(record.netDarkElixir, -40);
    EXPECT_EQ(record.townHallLevel, -1);
    EXPECT_EQ(record.darkElixir, 77);
    EXPECT_TRUE(log.Contains("Loot: Net Gold: -2000, Net Elixir: 4999999999, Net DarkElixir: -40"));

    // Without a main window nothing is built or logged.
    robot->present.Set(nullptr);
    log.Clear();
    robot->UpdateStats();
    EXPECT_FALSE(log.Contains("Loot:"));
}

// The run time grows by the whole time between two firings while attacking is switched on at the
// firing, and the timer stands still in eIdle.
TEST_F(RobotTest, TheStatisticsStepCountsRunTimeOnlyOutsideIdleAndWhileAttackingIsOn)
{
    CreateRobot();
    journal.recordSteps = false;
    // As the idle state does when it is left: the idle time is never counted.
    State(eIdle).onLeave = [](Robot& r) { r.lastStatsTime = Robot::StatsNow(); };
    struct Step {
        const char* name;
        EGameState state;
        bool attacking;
        std::chrono::milliseconds span;
        std::size_t sent;
        std::int32_t runMinutes;
    };
    const std::vector<Step> steps = {
        {"idle does not count", eIdle, true, 120s, 0, 0},
        {"one minute attacking", eGameMain, true, 60s, 1, 1},
        {"attacking off", eGameMatching, false, 60s, 2, 1},
        {"on again", eGameCombat, true, 120s, 4, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        {
            Tamsel::ScopedLock lock(app.settingsMutex);
            app.settings.matchCombat = step.attacking;
        }
        if (step.state != robot->currentState)
            SwitchTo(step.state);
        PassFor(step.span);
        window.Drain();
        ASSERT_EQ(window.stats.size(), step.sent);
        if (!window.stats.empty()) {
            EXPECT_EQ(window.stats.back().runMinutes, step.runMinutes);
        }
    }

    // Idle halts the timer without resetting it: 30 s before and 30 s after a pause in eIdle fire it.
    PassFor(30s);
    SwitchTo(eIdle);
    PassFor(300s);
    SwitchTo(eGameMain);
    PassFor(30s);
    window.Drain();
    EXPECT_EQ(window.stats.size(), 5u);
}

TEST_F(RobotTest, ResettingTheStatisticsEmptiesTheCombatResultsAndKeepsTheVillagesValues)
{
    CreateRobot();
    robot->combatResults.resize(2);
    robot->searchCount = robot->combatCount = robot->abnormalCount = 3;
    robot->lootGold = robot->availableElixir = robot->wallGold = robot->buildingDarkElixir = 500;
    robot->searchGoldSpent = robot->trainingElixirSpent = 9;
    robot->runTime = 5 * kMinute;
    robot->townHallLevel = 9;
    robot->gold = 123;
    robot->combatGold = 45;
    clock.Advance(10s);
    robot->PostUIPacket(ProtocolUILogic_Server::MakePacket_ResetStats());
    Pass();
    EXPECT_TRUE(log.Contains("Reset stats."));
    EXPECT_EQ(robot->searchCount + robot->combatCount + robot->abnormalCount, 0);
    EXPECT_EQ(robot->lootGold + robot->availableElixir + robot->wallGold + robot->buildingDarkElixir, 0);
    EXPECT_EQ(robot->searchGoldSpent + robot->trainingElixirSpent, 0);
    EXPECT_EQ(robot->runTime, 0);
    EXPECT_GE(robot->lastStatsTime, Robot::StatsNow() - 20'000);
    EXPECT_EQ(robot->townHallLevel, 9);
    EXPECT_EQ(robot->gold, 123);
    EXPECT_EQ(robot->combatGold, 45);
    EXPECT_TRUE(robot->combatResults.empty());
    window.Drain();
    EXPECT_TRUE(window.stats.empty()); // the reset itself sends nothing
}

TEST_F(RobotTest, ASwitchedOnFeatureSetsItsBitModulo32)
{
    CreateRobot();
    struct Case {
        std::int32_t feature;
        std::uint32_t bit;
    };
    for (const Case& c : std::vector<Case>{{0, 1u}, {1, 2u}, {2, 4u}, {31, 1u << 31}, {32, 1u}, {-1, 1u << 31}}) {
        SCOPED_TRACE(c.feature);
        robot->featureBits = 0;
        robot->PostUIPacket(ProtocolUILogic_Server::MakePacket_FeatureSwitchedOn(c.feature));
        Pass();
        EXPECT_EQ(robot->featureBits, c.bit);
    }
}

} // namespace
