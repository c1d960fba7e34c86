// The robot, with minimal states of the test's own, plays one cycle of the stand-in game from
// `scenarios/game.json` through the emulator process: from the launcher to the village, a search of
// three bases, an attack whose drops lower their card's count (and none inside the red line), the
// end screen, and back in the village with the loot added; the game's journal tells the same.
#include "tests/tools/standin-emulator/GameJournalReading.h"
#include "tests/tools/standin-emulator/TestStates.h"

#include "assistant/robot/GameGrid.h"

#include <cstdlib>

namespace {

std::int64_t Number(const Tamsel::String& text)
{
    return std::atoll(text.c_str());
}

// What the walk saw, read by the test when it is over.
struct Walk {
    std::int64_t goldBefore = -1;
    std::int64_t searchCost = -1;
    int basesSeen = 0;
    std::vector<std::int64_t> lootOffered;
    int countBefore = -1;
    int countAfterDrops = -1;
    int countAfterRedLineTap = -1;
    int drops = 0;
    std::int64_t lootWon = -1;
    std::int64_t bonusWon = -1;
    std::int64_t goldAfter = -1;
    bool done = false;
};

SRect FirstHit(Robot& robot, const char* key)
{
    SRectList hits;
    return robot._IsSubSceneMatched(key, hits) ? hits.front() : SRect();
}

bool Shows(Robot& robot, const char* key)
{
    SRectList hits;
    return robot._IsSubSceneMatched(key, hits);
}

// The count above a card, read as the troop bar reads it: the first character is the "x".
int CardCount(Robot& robot, const char* card)
{
    const SRect hit = FirstHit(robot, card);
    const SRect label(hit.left, 529, hit.right, 549);
    std::string text = robot.Recognition("combat_icon_troop_count", true, &label).c_str();
    if (text.empty())
        return -1;
    text[0] = ' ';
    return std::atoi(text.c_str());
}

// The screenshots trail the taps by a period or two (more on a slow machine): the count is read
// until it shows the value looked for, within a bound, and then once more after a while, so that a
// tap that came late shows too.
int SettledCount(Robot& robot, const char* card, int expected)
{
    for (int i = 0; i < 100 && CardCount(robot, card) != expected; ++i)
        robot.Wait(300);
    robot.Wait(1500);
    return CardCount(robot, card);
}

// The village: zooms out, reads the gold and the search's cost and starts the search; back from the
// attack, reads the gold again.
class WalkVillage : public IState {
public:
    explicit WalkVillage(Walk& walk) : m_walk(walk) {}
    EGameState GetStateId() const override { return eGameMain; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        if (!robot.CheckZoomedOK(3))
            return;
        const std::int64_t gold = Number(robot.Recognition("my_gold", true));
        if (m_walk.lootWon >= 0) {
            m_walk.goldAfter = gold;
            m_walk.done = true;
            robot.RequestChangeState(eIdle);
            return;
        }
        m_walk.goldBefore = gold;
        robot.ClickMatchSubScene("start_match", true);
        robot.Wait(1500);
        if (!Shows(robot, "find_a_match"))
            return;
        m_walk.searchCost = Number(robot.Recognition("one_match_cost", true));
        robot.ClickRect(FirstHit(robot, "find_a_match"), 1, 300);
        robot.RequestChangeState(eGameMatching);
    }

private:
    Walk& m_walk;
};

// The search: reads each base's loot and goes on to the next until the third, which it attacks.
class WalkSearch : public IState {
public:
    explicit WalkSearch(Walk& walk) : m_walk(walk) {}
    EGameState GetStateId() const override { return eGameMatching; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        const bool shown = Shows(robot, "combat_abort") && Shows(robot, "match_next");
        // After "next" the old base may still be on the screenshots: the next one comes after the
        // clouds.
        if (m_toClouds) {
            m_toClouds = shown;
            return;
        }
        if (!shown)
            return;
        ++m_walk.basesSeen;
        m_walk.lootOffered.push_back(Number(robot.Recognition("available_loot_gold", true)));
        if (m_walk.basesSeen < 3) {
            robot.ClickRect(FirstHit(robot, "match_next"), 1, 300);
            m_toClouds = true;
            return;
        }
        robot.RequestChangeState(eGameCombat);
    }

private:
    Walk& m_walk;
    bool m_toClouds = false;
};

// The attack: archers dropped one cell inside the grid's edge, where the red line never is, a tap
// on the town hall in the middle, which lies inside it; then the surrender and the end screen.
class WalkAttack : public IState {
public:
    explicit WalkAttack(Walk& walk) : m_walk(walk) {}
    EGameState GetStateId() const override { return eGameCombat; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        if (Shows(robot, "combat_end")) {
            m_walk.lootWon = Number(robot.Recognition("loot_gold", true));
            m_walk.bonusWon = Shows(robot, "combat_result_success") ? Number(robot.Recognition("bonus_gold", true)) : 0;
            robot.ClickRect(FirstHit(robot, "combat_end"), 1, 300);
            robot.RequestChangeState(eGameReturnToBase);
            return;
        }
        if (m_walk.countBefore < 0) {
            m_walk.countBefore = CardCount(robot, "combat_icon_archer");
            robot.ClickRect(FirstHit(robot, "combat_icon_archer"), 1, 300);
            for (int row = 18; row < 23; ++row, ++m_walk.drops)
                robot.Click(GameGridToScreen({1, row}), 1, 300);
            m_walk.countAfterDrops = SettledCount(robot, "combat_icon_archer", m_walk.countBefore - m_walk.drops);
            // The town hall in the middle lies inside the red line; one more drop on the grass
            // after it shows that the taps were taken.
            robot.Click({400, 287}, 1, 300);
            robot.Click(GameGridToScreen({1, 24}), 1, 300);
            m_walk.countAfterRedLineTap = SettledCount(robot, "combat_icon_archer", m_walk.countAfterDrops - 1);
            ++m_walk.drops;
            return;
        }
        const SRect button = Shows(robot, "combat_give_up") ? FirstHit(robot, "combat_give_up") : FirstHit(robot, "combat_abort");
        robot.ClickRect(button, 1, 300);
        robot.Wait(300);
        robot.Click({475, 365}, 1, 300);
        robot.Wait(1000);
    }

private:
    Walk& m_walk;
};

// Back from the attack: waits for the village.
class WalkReturn : public IState {
public:
    EGameState GetStateId() const override { return eGameReturnToBase; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        if (Shows(robot, "start_match"))
            robot.RequestChangeState(eGameMain);
    }
};

class GameWalkTest : public RobotOnStandinTest {
protected:
    Walk walk;
};

TEST_F(GameWalkTest, TheRobotPlaysOneCycleOfTheGameFromTheLauncherBackToTheVillageWithTheLootAdded)
{
    Install({"--scenario", STANDIN_SCENARIO_DIR "/game.json", "--hook-delay-ms", "500"});
    std::filesystem::create_directories(emulator.InputMapperFolder());
    std::ofstream(emulator.InputMapperFolder() / "com.supercell.clashofclans.cfg") << "[Keys]\r\nDown=ZoomOut\r\n";
    CreateRobot("GameWalkTest", [this](EGameState id) -> IState* {
        switch (id) {
        case eGameMain: return new WalkVillage(walk);
        case eGameMatching: return new WalkSearch(walk);
        case eGameCombat: return new WalkAttack(walk);
        case eGameReturnToBase: return new WalkReturn;
        default: return nullptr;
        }
    });
    ASSERT_TRUE(robot->digitsCommon.Init(Tamsel::String(QUILLFERN_DATA_DIR) + "digitalRecog/digital_common.yml"));

    robot->StartThinking();
    ASSERT_TRUE(RunUntil([this] { return walk.done; }, std::chrono::minutes(5)))
        << "bases " << walk.basesSeen << ", screen " << SendCommand("screen") << "\n" << LogicLog();

    EXPECT_EQ(walk.basesSeen, 3);
    EXPECT_EQ(walk.searchCost, 750);
    EXPECT_NE(walk.lootOffered[0], walk.lootOffered[1]) << "each search shows another base";
    EXPECT_GT(walk.countBefore, walk.drops);
    EXPECT_EQ(walk.countAfterDrops, walk.countBefore - 5) << "each drop takes one from the card";
    EXPECT_EQ(walk.countAfterRedLineTap, walk.countAfterDrops - 1) << "the tap inside the red line dropped nothing";
    EXPECT_GT(walk.lootWon, 0);
    EXPECT_EQ(walk.goldAfter, walk.goldBefore - 3 * walk.searchCost + walk.lootWon + walk.bonusWon);
    EXPECT_EQ(SendCommand("screen"), "village");

    // The journal: the three bases with the loot they offered, the six archers where they landed
    // (not the tap on the town hall), and the loot the end screen showed.
    const std::vector<GameJournalEntry> searches = GameJournalEntries(emulator.Journal(), "search");
    ASSERT_EQ(searches.size(), 3u);
    for (std::size_t i = 0; i < searches.size(); ++i) {
        EXPECT_EQ(searches[i].Number(0), walk.lootOffered[i]) << "base " << i;
        EXPECT_EQ(searches[i].Number(3), walk.searchCost) << "base " << i;
    }
    std::vector<std::string> drops;
    for (const GameJournalEntry& drop : GameJournalEntries(emulator.Journal(), "drop"))
        drops.push_back(drop.fields[0] + " " + drop.fields[1] + "," + drop.fields[2]);
    std::vector<std::string> expectedDrops;
    for (const int row : {18, 19, 20, 21, 22, 24}) {
        const cv::Point at = GameGridToScreen({1, row});
        expectedDrops.push_back("archer " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    EXPECT_EQ(drops, expectedDrops);
    const std::vector<GameJournalEntry> results = GameJournalEntries(emulator.Journal(), "result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Number(1), walk.lootWon);
    EXPECT_EQ(results[0].Number(4), walk.bonusWon);
}

} // namespace
