// The town-hall snipe on the stand-in game's battlefield: the planned batches next to the town hall,
// the star tests, the hero's ability, the spells before the later batches, the phases of the fight
// routine and a whole snipe from the entry to the end screen.
#include "tests/assistant/states/CombatTestSupport.h"

#include "engine/system/PerfTime.h"
#include "tools/datagen/SceneCatalog.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kForTownHallOutside = 0x100;

Ravelin::SETHBatch Batch(std::int32_t giant, std::int32_t barbarian, std::int32_t archer)
{
    Ravelin::SETHBatch batch;
    batch.giant = giant;
    batch.barbarian = barbarian;
    batch.archer = archer;
    return batch;
}

class SnipeTest : public CombatTest {
protected:
    // The game shows `screen` with the army on the bar; the town-hall group lies on the left edge
    // next to a town hall at cell (10, 20).
    void StartOn(const char* screen, std::map<std::string, int> troops, bool king = false,
                 std::map<std::string, int> spells = {})
    {
        Start(ScenarioFile().StartOn(screen).With([=, this](GameModel& m) {
            SearchABase(m);
            m.battle.destruction = destruction;
            m.army.troops = troops;
            m.army.kingReady = king;
            m.army.queenReady = false;
            m.army.castle.clear();
            m.army.spells = spells;
        }));
        robot->matchKind = kForTownHallOutside;
        ASSERT_TRUE(robot->combatMap.SetTownHallGroup(7, 10, 20));
        StateGameCombat& combat = Combat();
        combat._combatStartTime = Tamsel::GetPerfTimeMs();
        combat._batch = 9;
        combat._starGained = false;
        game->ForgetInput();
    }

    // Of the battle the game starts on: 50 or more shows a star.
    double destruction = 0;

    std::set<std::pair<int, int>> TargetTaps()
    {
        std::set<std::pair<int, int>> taps;
        for (const Ravelin::SDropPoint& point : robot->combatMap.townHallGroup.points) {
            const cv::Point at = At(point.x, point.y);
            taps.insert({at.x, at.y});
        }
        return taps;
    }

    std::vector<cv::Point> CardTaps() const
    {
        std::vector<cv::Point> cards;
        for (const cv::Point& tap : Clicks()) {
            if (tap.y >= Datagen::kCardTop)
                cards.push_back(tap);
        }
        return cards;
    }

    cv::Point Card(const char* name) const
    {
        const auto& card = const_cast<SnipeTest*>(this)->Combat()._availableTroops.at(name);
        return {card.x, card.y};
    }
};

std::size_t CountOf(const std::vector<Standin::Game::Dropped>& dropped, const std::string& kind)
{
    return static_cast<std::size_t>(
        std::count_if(dropped.begin(), dropped.end(), [&](const auto& d) { return d.kind == kind; }));
}

TEST_F(SnipeTest, APlannedBatchDropsItsNumbersAndSubstitutesNextToTheTownHall)
{
    StartOn("battle", {{"barbarian", 20}, {"archer", 12}});
    Combat()._DropSchemeETH_Customize(*robot, Batch(2, 0, 10));
    EXPECT_TRUE(Logged("Not enough giant"));
    EXPECT_TRUE(Logged("Drop: barbarian 10"));
    EXPECT_TRUE(Logged("Drop: archer 10"));
    const auto& dropped = game->Model().battle.dropped;
    EXPECT_EQ(CountOf(dropped, "barbarian"), 10u);
    EXPECT_EQ(CountOf(dropped, "archer"), 10u);
    const std::set<std::pair<int, int>> target = TargetTaps();
    for (const auto& d : dropped)
        EXPECT_TRUE(target.contains({d.at.x, d.at.y})) << d.at;
}

TEST_F(SnipeTest, TheKingGoesDownOnceAndUsesItsAbilityAtOnce)
{
    StartOn("battle", {{"archer", 12}}, true);
    Ravelin::SETHBatch batch = Batch(0, 0, 0);
    batch.dropBK = true;
    StateGameCombat& combat = Combat();
    combat._DropSchemeETH_Customize(*robot, batch);
    const std::vector<cv::Point> clicks = Clicks();
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0], clicks[2]) << "the card tapped again after the drop";
    EXPECT_TRUE(TargetTaps().contains({clicks[1].x, clicks[1].y}));
    EXPECT_EQ(CountOf(game->Model().battle.dropped, "bk"), 1u);
    EXPECT_FALSE(combat._availableTroops.contains("bk"));
    EXPECT_TRUE(Logged("Drop: bk 1"));
}

// On the search screen the end-battle button shows without any star: before batch 21 it is not
// taken for one. An empty target group drops nothing, so the screen stays.
TEST_F(SnipeTest, TheEndBattleButtonCountsAsAStarOnlyAfterBatchTwenty)
{
    for (const std::int32_t batch : {20, 21}) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        StartOn("matching", {{"barbarian", 20}, {"archer", 12}});
        robot->combatMap.townHallGroup.points.clear();
        StateGameCombat& combat = Combat();
        combat._batch = batch;
        combat._DropSchemeETH_Customize(*robot, Batch(0, 5, 5));
        EXPECT_EQ(CardTaps().size(), batch == 20 ? 2u : 1u);
        EXPECT_EQ(combat._starGained, batch == 21);
        StartOver();
    }
    // The border scheme looks for a star only when asked to.
    for (const bool stopAtStar : {false, true}) {
        SCOPED_TRACE(stopAtStar ? "border, stop at a star" : "border");
        StartOn("matching", {{"barbarian", 20}, {"archer", 12}});
        robot->combatMap.townHallGroup.points.clear();
        for (const char* kind : {"barbarian", "archer"})
            robot->combatMap.policies[kind] = std::make_unique<CombatMapInfo::STroopDropPolicy>();
        Combat()._dropSetting = EverythingDrops();
        Combat()._DropSchemeETH_Border(*robot, 1.0f, stopAtStar);
        EXPECT_EQ(CardTaps().size(), stopAtStar ? 1u : 2u);
        EXPECT_EQ(Combat()._starGained, stopAtStar);
        StartOver();
    }
}

TEST_F(SnipeTest, TheSpellsGoNextToTheTownHallBeforeTheSecondAndThirdBatches)
{
    Ravelin::SSetting_match& match = Settings().match;
    match.ethBatch1.dropRage = true; // never used: the first batch goes without spells
    match.ethBatch2.dropRage = true;
    match.ethBatch2.dropHealing = true;
    match.ethBatch3.dropHealing = true;
    StartOn("battle", {{"archer", 12}}, false, {{"rage", 2}, {"healing", 2}});
    CopySettings();
    StateGameCombat& combat = Combat();
    combat._ethSpellStep = 0;
    combat._DropRageHealing_Initialize_ETH_Customize(*robot);
    EXPECT_EQ(combat._spells[0].available, 2);
    const CombatMapInfo::SDeployPointGroup& target = robot->combatMap.townHallGroup;
    const cv::Point at = At(target.midX, target.midY);

    combat._DropRageHealing_CheckAndDrop_ETH_Customize(*robot);
    EXPECT_TRUE(Clicks().empty()) << "before the first batch";
    combat._DropRageHealing_CheckAndDrop_ETH_Customize(*robot);
    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{{combat._spells[0].cardX, combat._spells[0].cardY}, at,
                                                {combat._spells[1].cardX, combat._spells[1].cardY}, at}));
    game->ForgetInput();
    combat._DropRageHealing_CheckAndDrop_ETH_Customize(*robot);
    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{{combat._spells[1].cardX, combat._spells[1].cardY}, at}));
    game->ForgetInput();
    combat._DropRageHealing_CheckAndDrop_ETH_Customize(*robot);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(combat._ethSpellStep, 4);
    EXPECT_EQ(game->Model().army.spells.at("rage"), 1);
    EXPECT_EQ(game->Model().army.spells.at("healing"), 0);
}

// One firing of the snipe's routine from a phase, with or without a star on the battlefield and
// with the player's resources still growing or not.
TEST_F(SnipeTest, ThePhasesMoveOnByBatchStarAndGain)
{
    enum EGain { eSteady, eGrowing };
    struct Case {
        const char* name;
        std::int32_t phase;
        std::int32_t batch;
        bool star;
        EGain gain;
        std::int32_t maxTroops;
        bool abortAtSuccess;
        std::int32_t phaseAfter;
        std::string line; // logged; empty: none of the three
        bool earlyExit;
    };
    const Case cases[] = {
        {"batch 1 at once", 0, 9, false, eSteady, 0, false, 1, "", false},
        {"batch 2 not before 31", 1, 30, false, eSteady, 0, false, 1, "", false},
        {"batch 2 waits while gaining", 1, 50, false, eGrowing, 0, false, 1, "", false},
        {"batch 2 after 90 even when gaining", 1, 91, false, eGrowing, 0, false, 2, "", false},
        {"batch 2 when the gain stops", 1, 31, false, eSteady, 0, false, 2, "", false},
        {"a star after batch 1", 1, 12, true, eSteady, 0, false, 4, "Leave Combat In Advance: Win", true},
        {"batch 3 not before 71", 2, 70, false, eSteady, 0, false, 2, "", false},
        {"give up while gaining: wait", 2, 300, false, eGrowing, 1, false, 2, "", false},
        {"give up once the gain stops", 2, 71, false, eSteady, 1, false, 5, "Leave Combat In Advance: Give Up", true},
        {"batch 3 waits while gaining", 2, 180, false, eGrowing, 0, false, 2, "", false},
        {"batch 3 after 180", 2, 181, false, eGrowing, 0, false, 3, "", false},
        {"a star after batch 2", 2, 40, true, eSteady, 0, false, 4, "Leave Combat In Advance: Win", true},
        {"a star in the border batches, stop asked", 3, 100, true, eSteady, 0, true, 4,
         "Leave Combat In Advance: Win", false},
        {"a star in the border batches, go on", 3, 100, true, eSteady, 0, false, 3, "", false},
        {"won: nothing", 4, 100, true, eSteady, 0, true, 4, "", false},
    };
    Settings().combat.leaveCombatInAdvance = false;
    Settings().combat.leaveCombatInAdvanceLowLoot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().match.ethBatch3.maxTroops = c.maxTroops;
        Settings().match.ethBatch3.abortAtSuccess = c.abortAtSuccess;
        destruction = c.star ? 60 : 0;
        StartOn("battle", {{"barbarian", 40}, {"archer", 40}});
        CopySettings();
        robot->armyFlags.specialUnitsQueued = true;
        robot->armyFlags.specialUnitsWanted = true;
        robot->armyFlags.restoreQueueOnEntry = false;
        robot->_RecogMyStorages_Combat(false);
        if (c.gain == eGrowing)
            robot->combatGold -= 1;
        StateGameCombat& combat = Combat();
        combat._ethPhase = c.phase;
        combat._batch = c.batch;
        combat._batchTimer.Start(800, true, true);
        combat._FightForETH_Customize(0, *robot);
        EXPECT_EQ(combat._ethPhase, c.phaseAfter);
        for (const char* line : {"Leave Combat In Advance: Win", "Leave Combat In Advance: Give Up"})
            EXPECT_EQ(Logged(line), c.line == line) << line;
        EXPECT_EQ(robot->armyFlags.restoreQueueOnEntry, c.earlyExit);
        EXPECT_EQ(robot->armyFlags.specialUnitsWanted, !c.earlyExit);
        StartOver();
    }
}

// The game's first base whose town hall stands out near the border.
void SearchASnipe(GameModel& m)
{
    for (int tries = 0; tries < 40; ++tries) {
        m.Act("search");
        const cv::Rect hall = m.search.base->TownHall().rect;
        const cv::Point cell = ScreenToGameGrid((hall.tl() + hall.br()) / 2);
        if (std::min({cell.x, cell.y, 44 - cell.x, 44 - cell.y}) <= 10)
            return;
    }
    FAIL() << "no base with its town hall outside";
}

// The deploy-point group of the edge nearest to the cell.
std::int32_t NearestEdgeKey(const cv::Point& cell)
{
    const std::pair<std::int32_t, std::int32_t> edges[] = {
        {cell.y, 1}, {44 - cell.x, 3}, {44 - cell.y, 5}, {cell.x, 7}};
    return std::min_element(std::begin(edges), std::end(edges))->second;
}

// A whole snipe from the entry: a light first batch next to the town hall, no star; once its
// troops stop taking loot, the rage and the second batch there; the town hall falls, the star
// shows and the attack leaves early for the village.
TEST_F(SnipeTest, AWholeSnipeDropsItsBatchesNextToTheTownHallAndLeavesOnTheStar)
{
    Ravelin::SSetting_match& match = Settings().match;
    match.ethBatch1 = Batch(0, 5, 5);
    match.ethBatch2 = Batch(5, 10, 5);
    match.ethBatch2.dropRage = true;
    Settings().combat.leaveCombatInAdvance = false;
    Settings().combat.leaveCombatInAdvanceLowLoot = false;
    Start(ScenarioFile().StartOn("matching").With([](GameModel& m) {
        SearchASnipe(m);
        m.army.troops = {{"giant", 5}, {"barbarian", 15}, {"archer", 10}};
        m.army.kingReady = false;
        m.army.queenReady = false;
        m.army.castle.clear();
        m.army.spells = {{"rage", 1}};
    }));
    const cv::Rect hall = Base().TownHall().rect;
    const cv::Point cell = ScreenToGameGrid((hall.tl() + hall.br()) / 2);
    ASSERT_TRUE(robot->combatMap.SetTownHallGroup(NearestEdgeKey(cell), cell.x, cell.y));
    robot->matchKind = kForTownHallOutside;
    robot->armyFlags.specialUnitsQueued = true;
    Enter(eGameCombat);
    EXPECT_EQ(Combat()._batch, 9);
    EXPECT_EQ(Combat()._spells[0].available, 1);

    const GameModel& model = game->Model();
    ASSERT_TRUE(PassUntil([&model] { return model.battle.Stars() > 0; }, 2min));
    const std::vector<Standin::Game::Dropped> dropped = model.battle.dropped;
    EXPECT_EQ(PassUntilLeaving(1min), eGameReturnToBase);
    EXPECT_TRUE(Logged("Batch 1:", "Default"));
    EXPECT_TRUE(Logged("Batch 2:", "Default"));
    EXPECT_FALSE(Logged("Batch 3:", "Default"));
    EXPECT_TRUE(Logged("Drop a Rage"));
    EXPECT_TRUE(Logged("Leave Combat In Advance: Win"));
    EXPECT_EQ(CountOf(dropped, "giant"), 5u);
    EXPECT_EQ(CountOf(dropped, "barbarian"), 15u);
    EXPECT_EQ(CountOf(dropped, "archer"), 10u);
    ASSERT_EQ(CountOf(dropped, "rage"), 1u);
    const auto rage = std::find_if(dropped.begin(), dropped.end(), [](const auto& d) { return d.kind == "rage"; });
    const CombatMapInfo::SDeployPointGroup& target = robot->combatMap.townHallGroup;
    EXPECT_EQ(rage->at, At(target.midX, target.midY));
    EXPECT_EQ(rage - dropped.begin(), 10) << "the rage goes before the second batch";
    const std::set<std::pair<int, int>> targetTaps = TargetTaps();
    for (const auto& d : dropped) {
        if (d.kind != "rage") {
            EXPECT_TRUE(targetTaps.contains({d.at.x, d.at.y})) << d.kind << " " << d.at;
        }
    }
    EXPECT_TRUE(robot->armyFlags.restoreQueueOnEntry) << "the early exit";
    EXPECT_FALSE(robot->armyFlags.specialUnitsWanted);
}

} // namespace
