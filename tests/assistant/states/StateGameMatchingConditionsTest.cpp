#include "tests/assistant/states/StateGameMatchingSupport.h"

#include "assistant/robot/GameGrid.h"

namespace {

using namespace std::chrono_literals;
using Tweak = std::function<void(Ravelin::SSetting_match&)>;

// An owner who leaves the collectors full: four of them show their pink.
HandMadeBase InactiveOwner(std::int64_t gold, std::int64_t elixir)
{
    HandMadeBase base(9);
    for (const cv::Point cell : {cv::Point(12, 12), cv::Point(12, 32), cv::Point(32, 12), cv::Point(32, 32)})
        base.Put("mine_elixir_11", cell, 39, 11, true);
    return base.Loot(gold, elixir, 1000);
}

// Three collectors each just left alone (one pink row), and an empty elixir storage.
HandMadeBase NewlyInactiveOwner()
{
    HandMadeBase base(9);
    for (const cv::Point cell : {cv::Point(12, 12), cv::Point(12, 32), cv::Point(32, 12)})
        base.Put("mine_elixir_11", cell, 39, 11, true, 1);
    return base.Put("storage_elixir_empty", {32, 32}, 43, 11).Loot(200000, 200000, 1000);
}

} // namespace

// The loot test by rule, thresholds and the owner's activity, on the loot the panel shows.
TEST_F(StateGameMatchingTest, TheLootDecisionFollowsTheRuleTheThresholdsAndTheOwnersActivity)
{
    struct Case {
        const char* name;
        Base base;
        Tweak settings;
        bool matches;
        std::int32_t activity; // -1: the loot fell short of every rule, the owner was not judged
    };
    const auto rule = [](std::int32_t type, Tweak more = nullptr) {
        return [type, more](Ravelin::SSetting_match& m) {
            m.resConditionType = type;
            if (more)
                more(m);
        };
    };
    const Tweak goldAndElixir = [](Ravelin::SSetting_match& m) {
        m.goldMatch = 200000;
        m.elixirMatch = 150000;
    };
    const Tweak both300k = [](Ravelin::SSetting_match& m) { m.bothGoldAndElixirMatch = 300000; };
    const Tweak inactive280k = [](Ravelin::SSetting_match& m) {
        m.goldAndElixirMatchInActive = 280000;
        m.goldMatch = 999999;
    };
    const Case cases[] = {
        {"All, nothing set", HandMadeBase(9).Loot(1000, 2000).Made(), rule(0), true, 0},
        {"One, nothing set", HandMadeBase(9).Loot(1001, 2000).Made(), rule(1), false, 0},
        {"All, elixir short", HandMadeBase(9).Loot(250000, 140000).Made(), rule(0, goldAndElixir), false, 0},
        {"One, gold enough", HandMadeBase(9).Loot(250001, 140000).Made(), rule(1, goldAndElixir), true, 0},
        {"both 300K, elixir 250K", HandMadeBase(9).Loot(400000, 250000).Made(), both300k, false, 0},
        {"both 300K, elixir 300K", HandMadeBase(9).Loot(400000, 300000).Made(), both300k, true, 0},
        {"dark elixir one short", HandMadeBase(9).Loot(1000, 1000, 1999).Made(),
         [](Ravelin::SSetting_match& m) { m.darkElixirMatch = 2000; }, false, 0},
        {"inactive, exactly enough", InactiveOwner(140000, 140000).Made(), inactive280k, true, 1},
        {"inactive, one short", InactiveOwner(140001, 139998).Made(), inactive280k, false, -1},
        {"active, only the inactive rule met", HandMadeBase(9).Loot(140000, 140001).Made(), inactive280k, false, 0},
        {"active owners skipped", HandMadeBase(9).Loot(400000, 400000).Made(),
         [](Ravelin::SSetting_match& m) { m.skipActiveOpponent = true; }, false, 0},
        {"newly inactive, passed over", NewlyInactiveOwner().Made(), nullptr, false, 2},
        {"newly inactive, attacked", NewlyInactiveOwner().Loot(200001, 200000, 1000).Made(),
         [](Ravelin::SSetting_match& m) { m.attackNewlyInActive = true; }, true, 1},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings() = {};
        JudgeByLootOnly(Settings());
        if (c.settings)
            c.settings(Settings().match);
        ShowBase(c.base);
        robot->targetActivity = -1;
        EXPECT_EQ(Search()._MatchResources(*robot), c.matches);
        EXPECT_EQ(robot->targetActivity, c.activity);
        // The loot stays for the attack, or for the record when it fell short of every rule.
        const bool lootKept = c.matches || c.activity == -1;
        EXPECT_EQ(robot->targetGold, lootKept ? c.base.gold : 0);
        EXPECT_EQ(robot->targetElixir, lootKept ? c.base.elixir : 0);
    }
}

TEST_F(StateGameMatchingTest, TheThresholdsAreDiscountedEveryTwentyBases)
{
    Settings().match.goldMatch = 300000;
    Settings().match.discountConditions = true;
    Settings().match.resDiscount = 10;
    std::vector<Base> bases;
    for (int i = 0; i < 19; ++i)
        bases.push_back(HandMadeBase(9).Loot(270000 + i, 1000).Made());
    bases.push_back(HandMadeBase(9).Loot(270000, 1000).Made()); // 0.9 x 300000
    StartSearch(Planned(bases));
    EXPECT_EQ(PassUntilLeaving(), eGameCombat);
    EXPECT_EQ(robot->searchCount, 20);
    EXPECT_EQ(LastLineStarting("Resource conditions discount to: "), "Resource conditions discount to: 0.9");
    EXPECT_NE(Search().ResultText().find(" Discount: 0.9"), std::string::npos);
}

// The same loot three times in a row is a frozen game; the count lives on from one search to the next.
TEST_F(StateGameMatchingTest, TheSameLootThreeTimesInARowRestartsTheGame)
{
    Settings().match.goldMatch = 999999;
    const Base same = HandMadeBase(9).Loot(100, 200, 300).Made();
    Base other = same;
    other.darkElixir = 301;
    Start(Planned({}));
    ShowBase(same);
    EXPECT_FALSE(Search()._MatchResources(*robot));
    ShowBase(same);
    EXPECT_FALSE(Search()._MatchResources(*robot));
    ShowBase(other);
    EXPECT_FALSE(Search()._MatchResources(*robot));
    EXPECT_FALSE(Logged("Available loots are same for three times continuously, restart COC task..."));
    // Counted anew from the differing reading: two more of it make three.
    ShowBase(other);
    EXPECT_FALSE(Search()._MatchResources(*robot));
    ShowBase(other);
    EXPECT_FALSE(Search()._MatchResources(*robot));
    EXPECT_TRUE(Logged("Available loots are same for three times continuously, restart COC task..."));
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"RestartCOC"});
}

// A figure the reader cannot make out counts as none, never as the last base's figure; the frozen
// game is still noticed on the readings as they are.
TEST_F(StateGameMatchingTest, AnUnreadableLootFigureCountsAsNone)
{
    Settings().match.resConditionType = 1;
    Settings().match.goldMatch = 300000;
    Settings().match.goldAndElixirMatchInActive = 999999;
    Start(Planned({}, ScenarioFile().Without("matching", "available_loot_gold")));
    robot->targetGold = 999999;
    ShowBase(HandMadeBase(9).Loot(400000, 1000).Made());
    EXPECT_FALSE(Search()._MatchResources(*robot));
    EXPECT_EQ(robot->targetGold, 0);
    EXPECT_EQ(robot->targetElixir, 1000);
    ShowBase(HandMadeBase(9).Loot(400000, 1000).Made());
    EXPECT_FALSE(Search()._MatchResources(*robot));
    EXPECT_FALSE(Logged("Available loots are same for three times continuously, restart COC task..."));
    ShowBase(HandMadeBase(9).Loot(500000, 1000).Made());
    EXPECT_FALSE(Search()._MatchResources(*robot));
    EXPECT_TRUE(Logged("Available loots are same for three times continuously, restart COC task..."));
}

// A panel without its dark elixir line shows the trophies where the dark elixir would be.
TEST_F(StateGameMatchingTest, APanelWithoutDarkElixirOffersNone)
{
    Start(Planned({}));
    ShowBase(HandMadeBase(6).WithoutDarkElixir().Loot(150000, 160000).Trophies(27).Made());
    EXPECT_TRUE(Search()._MatchResources(*robot));
    EXPECT_EQ(robot->targetDarkElixir, 0);
    Search()._RecogLootTrophies(*robot);
    EXPECT_EQ(robot->targetTrophies, 27);
}

TEST_F(StateGameMatchingTest, TheTownHallLevelSearchTakesTheLevelsUpToTheChosenOne)
{
    struct Case {
        int townHall;
        std::int32_t index;
        std::int32_t leastTrophies;
        bool matches;
    };
    const Case cases[] = {
        {8, 1, 0, true}, {6, 1, 0, true}, {9, 1, 0, false}, {9, 0, 0, true}, {10, 0, 0, false},
        {7, 4, 0, false}, {8, 1, 25, true}, {8, 1, 26, false},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.townHall << " index " << c.index << " trophies "
                                        << c.leastTrophies);
        Settings().match.matchTownHallLevel = true;
        Settings().match.townHallLevel = c.index;
        Settings().match.trophiesTHLevel = c.leastTrophies;
        ShowBase(HandMadeBase(c.townHall).Trophies(25).Made());
        robot->combatMap.buildings.clear();
        Search()._RecogLootTrophies(*robot);
        EXPECT_EQ(Search()._MatchTownHallLevel(*robot), c.matches);
        ASSERT_EQ(robot->combatMap.buildings.size(), c.matches ? 1u : 0u);
        if (c.matches) {
            EXPECT_EQ(robot->combatMap.buildings.front().level, c.townHall < 7 ? 6 : c.townHall);
        }
    }
}

// Where a town hall stands for a snipe, and what around it vetoes one.
TEST_F(StateGameMatchingTest, ATownHallOutsideMustStandByTheBorderWithNothingAroundIt)
{
    struct Case {
        const char* name;
        HandMadeBase base;
        Tweak settings;
        bool matches;
        const char* skip;
    };
    const cv::Point byTheBorder(5, 20);
    const cv::Point hall = Standin::Game::CellPoint(byTheBorder);
    const Tweak border4 = [](Ravelin::SSetting_match& m) { m.borderDistance = 4; };
    const Tweak bottom = [](Ravelin::SSetting_match& m) {
        m.borderDistance = 7;
        m.skipTH6oclock = true;
    };
    // Up and to the left of the town hall: the inner side of one on the left border.
    const cv::Rect innerSide(hall.x - 80, hall.y - 80, 80, 80);
    // Far in the left corner, with the border as wide as it gets, the inner side reaches past the
    // screen's left edge.
    const cv::Point corner(1, 40);
    const cv::Point cornerHall = Standin::Game::CellPoint(corner);
    const cv::Rect cornerInside(0, cornerHall.y - 80, cornerHall.x + 80, 80);
    const Tweak wideBorder = [](Ravelin::SSetting_match& m) { m.borderDistance = 40; };
    const Case cases[] = {
        {"by the border", HandMadeBase(9, byTheBorder), nullptr, true, ""},
        {"in the middle", HandMadeBase(9, {20, 20}), border4, false, ""},
        {"a cell from the border", HandMadeBase(9, {3, 20}), border4, true, ""},
        {"at the bottom, skipped", HandMadeBase(9, {38, 38}), bottom, false, ""},
        {"at the bottom", HandMadeBase(9, {38, 38}),
         [](Ravelin::SSetting_match& m) { m.borderDistance = 7; }, true, ""},
        {"an x-bow near", HandMadeBase(9, byTheBorder).Put("xbow_2_left", {10, 20}, 32, 2), nullptr, false,
         "Skip: Found XBow around"},
        {"an inferno near", HandMadeBase(9, byTheBorder).Put("inferno_1", {10, 20}, 33, 1), nullptr, false,
         "Skip: Found inferno around"},
        {"an inferno far", HandMadeBase(9, byTheBorder).Put("inferno_1", {5, 36}, 33, 1), nullptr, true, ""},
        {"four walls inside", HandMadeBase(9, byTheBorder).WallsInside(innerSide, 4), nullptr, true, ""},
        {"five walls inside", HandMadeBase(9, byTheBorder).WallsInside(innerSide, 5), nullptr, false,
         "Skip: Inside walls"},
        {"five walls inside, by the screen's edge", HandMadeBase(9, corner).WallsInside(cornerInside, 5), wideBorder,
         false, "Skip: Inside walls"},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().match = {};
        Settings().match.matchTownHallOutside = true;
        if (c.settings)
            c.settings(Settings().match);
        ShowBase(c.base.Made());
        robot->combatMap.buildings.clear();
        EXPECT_EQ(Search()._MatchTownHallOutside(*robot), c.matches);
        if (*c.skip) {
            EXPECT_EQ(Search().SkipText(), c.skip);
        }
        ASSERT_EQ(robot->combatMap.buildings.size(), 1u) << "the town hall stays whatever the checks say";
        EXPECT_EQ(robot->combatMap.buildings.front().type, Ravelin::eTownHall);
    }
}
