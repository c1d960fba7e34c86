// The drop schemes on the stand-in game's battlefield, with drop policies set by the test and the
// robot's seeded generator: which cards are tapped, how many troops go where, and that a stop ends
// a scheme at once.
#include "tests/assistant/states/CombatTestSupport.h"

#include "engine/system/PerfTime.h"
#include "tools/datagen/SceneCatalog.h"

#include <algorithm>
#include <set>

namespace {

using Policy = CombatMapInfo::STroopDropPolicy;
using Ravelin::SDropPoint;

// The taps that followed one tap on a card.
struct SCardTurn {
    cv::Point card;
    std::vector<cv::Point> taps;
};

bool OnTheBar(const cv::Point& tap)
{
    return tap.y >= Datagen::kCardTop;
}

class DropSchemeTest : public CombatTest {
protected:
    // The battlefield of a searched base, the army on the bar, nothing measured of the deploy area:
    // every drop point of the groups may move 2 steps inward.
    void StartWith(std::map<std::string, int> troops, bool king)
    {
        Settings().combat.dropAlongRedLine = true;
        Start(ScenarioFile().StartOn("matching").With([troops, king](GameModel& m) {
            SearchABase(m);
            m.army.troops = troops;
            m.army.kingReady = king;
            m.army.queenReady = false;
            m.army.castle.clear();
        }));
        robot->matchKind = 0x1;
        robot->combatMap.policies.clear();
        for (auto& [key, group] : robot->combatMap.deployGroups) {
            for (SDropPoint& point : group.points)
                point.inwardSteps = 2;
        }
        StateGameCombat& combat = Combat();
        combat._dropSetting = EverythingDrops();
        combat._combatStartTime = Tamsel::GetPerfTimeMs();
        game->ForgetInput();
    }

    void SetPolicy(const std::string& name, std::int32_t priority, std::int32_t startBatch, std::int32_t subGroup,
                   std::int32_t perDirection, bool scatter)
    {
        robot->combatMap.policies[name.c_str()] =
            std::make_unique<Policy>(priority, startBatch, subGroup, perDirection, scatter, 300, false, 1);
    }

    std::vector<SCardTurn> Turns() const
    {
        std::vector<SCardTurn> turns;
        for (const cv::Point& tap : Clicks()) {
            if (OnTheBar(tap))
                turns.push_back({tap, {}});
            else if (!turns.empty())
                turns.back().taps.push_back(tap);
        }
        return turns;
    }

    // Where the robot taps the group's points, moved inward or at the edge.
    std::set<std::pair<int, int>> GroupTaps(std::int32_t key, bool moved)
    {
        std::set<std::pair<int, int>> taps;
        for (const SDropPoint& point : robot->combatMap.deployGroups.at(key).points) {
            const int steps = moved ? point.inwardSteps : 0;
            const cv::Point at = At(point.x + point.dx * steps, point.y + point.dy * steps);
            taps.insert({at.x, at.y});
        }
        return taps;
    }

    cv::Point Card(const std::string& name) { return {Combat()._availableTroops.at(name.c_str()).x, Combat()._availableTroops.at(name.c_str()).y}; }
};

bool AllIn(const std::vector<cv::Point>& taps, const std::set<std::pair<int, int>>& allowed)
{
    return std::all_of(taps.begin(), taps.end(), [&](const cv::Point& tap) { return allowed.contains({tap.x, tap.y}); });
}

TEST_F(DropSchemeTest, EachSideGetsEveryEnabledKindUpToItsLimitAndTheKingOnlyOnce)
{
    StartWith({{"archer", 80}, {"barbarian", 60}, {"giant", 8}}, true);
    SetPolicy("bk", 0, 0, 1, 1, false);
    SetPolicy("archer", 1, 0, 3, 6, true);
    SetPolicy("barbarian", 2, 1, 5, 10, true); // from the second batch on
    StateGameCombat& combat = Combat();
    combat._deploySides = {1, 3};
    combat._batch = 0;
    ASSERT_EQ(combat._FindAvailableTroops(*robot, false), 4);
    const cv::Point king = Card("bk");
    const cv::Point archers = Card("archer");
    combat._DropSchemeDefault(*robot, 1.0f);

    const std::vector<SCardTurn> turns = Turns();
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[0].card, king);
    EXPECT_EQ(turns[0].taps.size(), 1u);
    EXPECT_TRUE(AllIn(turns[0].taps, GroupTaps(1, true)));
    EXPECT_EQ(turns[1].card, archers);
    EXPECT_EQ(turns[1].taps.size(), 6u);
    EXPECT_TRUE(AllIn(turns[1].taps, GroupTaps(1, true)));
    EXPECT_EQ(turns[2].card, archers) << "the king is on the field: the second side gets none";
    EXPECT_EQ(turns[2].taps.size(), 6u);
    EXPECT_TRUE(AllIn(turns[2].taps, GroupTaps(3, true)));
    EXPECT_TRUE(Logged("Drop Policy is NOT found for: giant", "Default"));

    // Every tap landed in the deploy area: the game took each as a drop.
    const auto& dropped = game->Model().battle.dropped;
    EXPECT_EQ(std::count_if(dropped.begin(), dropped.end(), [](const auto& d) { return d.kind == "archer"; }), 12);
    EXPECT_EQ(std::count_if(dropped.begin(), dropped.end(), [](const auto& d) { return d.kind == "bk"; }), 1);
    EXPECT_EQ(game->Model().army.troops.at("barbarian"), 60);
}

// The moved points serve the first eight visits of a side in an attack: sides x batch + side index.
TEST_F(DropSchemeTest, ThePointsMoveInwardForTheFirstEightSideVisitsOfTheAttack)
{
    const struct {
        Tamsel::Vector<std::int32_t> sides;
        std::int32_t batch;
        std::vector<bool> moved;
    } cases[] = {
        {{1, 3, 5, 7}, 1, {true, true, true, true}},
        {{1, 3, 5, 7}, 2, {false, false, false, false}},
        {{1, 3, 5}, 2, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides.size()) + " sides, batch " + std::to_string(c.batch));
        StartWith({{"archer", 80}}, false);
        SetPolicy("archer", 1, 0, 1, 1, false);
        StateGameCombat& combat = Combat();
        combat._deploySides = c.sides;
        combat._batch = c.batch;
        combat._DropSchemeDefault(*robot, 1.0f);
        const std::vector<SCardTurn> turns = Turns();
        ASSERT_EQ(turns.size(), c.sides.size());
        for (std::size_t s = 0; s < c.sides.size(); ++s) {
            ASSERT_EQ(turns[s].taps.size(), 1u);
            EXPECT_TRUE(AllIn(turns[s].taps, GroupTaps(c.sides[s], c.moved[s]))) << "side " << s;
        }
        StartOver();
    }
}

TEST_F(DropSchemeTest, PerCollectorTheFirstBatchVisitsEveryPointMovedAndLaterOnesTheLastTwoAtTheEdge)
{
    const std::vector<SDropPoint> points = {{0, 12, 1, 0, 2, 7},  {0, 24, 1, 0, 2, 7},  {12, 0, 0, 1, 2, 1},
                                            {24, 0, 0, 1, 2, 1}, {44, 20, -1, 0, 2, 3}};
    for (const std::int32_t batch : {0, 1}) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        StartWith({{"archer", 80}}, false);
        SetPolicy("archer", 1, 5, 1, 1, false); // batch-gated policies are all ready here
        StateGameCombat& combat = Combat();
        combat._usePerCollector = true;
        combat._serverDropPoints.assign(points.begin(), points.end());
        combat._troopCounts = {{"archer", 20}};
        combat._batch = batch;
        combat._DropSchemePerCollector(*robot);

        const std::vector<std::size_t> visits = batch == 0 ? std::vector<std::size_t>{0, 1, 2, 3, 4}
                                                           : std::vector<std::size_t>{4, 3, 4, 3, 4};
        const std::vector<SCardTurn> turns = Turns();
        ASSERT_EQ(turns.size(), visits.size());
        for (std::size_t q = 0; q < visits.size(); ++q) {
            const SDropPoint& point = points[visits[q]];
            const int steps = batch == 0 ? point.inwardSteps : 0;
            const cv::Point at = At(point.x + point.dx * steps, point.y + point.dy * steps);
            EXPECT_EQ(turns[q].taps, std::vector<cv::Point>(4, at)) << "20 archers over 5 points";
            EXPECT_TRUE(Logged("Handle Drop Point " + std::to_string(visits[q]) + ": (" + std::to_string(point.x) +
                                   ", " + std::to_string(point.y) + ")",
                               "Default"));
        }
        StartOver();
    }
}

TEST_F(DropSchemeTest, PerCollectorDropsOfFiveOrMoreVaryByUpToFourTenths)
{
    StartWith({{"archer", 80}}, false);
    SetPolicy("archer", 1, 0, 1, 1, false);
    robot->combatMap.policies.at("archer")->minDropPerPoint = 5;
    StateGameCombat& combat = Combat();
    combat._usePerCollector = true;
    combat._serverDropPoints = {{0, 12, 1, 0, 0, 7}, {0, 24, 1, 0, 0, 7}, {12, 0, 0, 1, 0, 1}, {24, 0, 0, 1, 0, 1}};
    combat._troopCounts = {{"archer", 23}};
    combat._batch = 0;
    combat._DropSchemePerCollector(*robot);
    const std::vector<SCardTurn> turns = Turns();
    ASSERT_EQ(turns.size(), 4u);
    std::set<std::size_t> sizes;
    for (const SCardTurn& turn : turns) {
        EXPECT_GE(turn.taps.size(), 3u);
        EXPECT_LE(turn.taps.size(), 7u);
        sizes.insert(turn.taps.size());
    }
    EXPECT_GT(sizes.size(), 1u) << "not always the same number";
}

// A policy whose sub-groups are empty (its share per side rounded down to none) never reaches its
// limit: its turn on a side ends instead of tapping nothing for ever.
TEST_F(DropSchemeTest, AnEmptySubGroupEndsTheKindsTurn)
{
    StartWith({{"archer", 80}, {"barbarian", 60}}, false);
    SetPolicy("archer", 1, 0, 0, 5, false);
    SetPolicy("barbarian", 2, 0, 2, 2, false);
    StateGameCombat& combat = Combat();
    combat._deploySides = {1};
    combat._batch = 0;
    combat._DropSchemeDefault(*robot, 1.0f);
    const std::vector<SCardTurn> turns = Turns();
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(turns[0].taps.empty());
    EXPECT_EQ(turns[1].taps.size(), 2u);
}

// A side of fewer points than a sub-group's spread steps over (on one point the barbarians' and
// the archers' spreads visit none) still gets every troop of its kinds, on the points it has.
TEST_F(DropSchemeTest, ASideOfFewPointsGetsEveryTroopOfItsKindsOnThosePoints)
{
    for (const std::size_t points : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        StartWith({{"barbarian", 20}, {"archer", 16}, {"giant", 4}}, false);
        SetPolicy("giant", 0, 1, 1, 4, true);
        SetPolicy("barbarian", 1, 1, 10, 20, true);
        SetPolicy("archer", 2, 1, 8, 16, true);
        robot->combatMap.deployGroups.at(1).points.resize(points);
        StateGameCombat& combat = Combat();
        combat._deploySides = {1};
        combat._batch = 1;
        combat._DropSchemeDefault(*robot, 1.0f);

        const std::vector<SCardTurn> turns = Turns();
        ASSERT_EQ(turns.size(), 3u);
        for (const SCardTurn& turn : turns)
            EXPECT_TRUE(AllIn(turn.taps, GroupTaps(1, true)));
        for (const char* kind : {"giant", "barbarian", "archer"})
            EXPECT_EQ(game->Model().army.troops.at(kind), 0) << kind << " left on the bar";
        StartOver();
    }
}

TEST_F(DropSchemeTest, AStopInTheMiddleOfASchemeEndsItAtOnce)
{
    for (const bool perCollector : {false, true}) {
        SCOPED_TRACE(perCollector ? "per collector" : "sides");
        StartWith({{"archer", 80}}, false);
        SetPolicy("archer", 1, 0, 5, 20, false);
        StateGameCombat& combat = Combat();
        combat._usePerCollector = perCollector;
        combat._deploySides = {1, 3};
        combat._serverDropPoints = {{0, 12, 1, 0, 0, 7}, {0, 24, 1, 0, 0, 7}};
        combat._troopCounts = {{"archer", 20}};
        app.onUpdateNetwork = [this] {
            if (robot->IsWorking() && Clicks().size() == 3)
                robot->StopThinking();
        };
        if (perCollector)
            combat._DropSchemePerCollector(*robot);
        else
            combat._DropSchemeDefault(*robot, 1.0f);
        EXPECT_EQ(Clicks().size(), 3u);
        app.onUpdateNetwork = nullptr;
        StartOver();
    }
}

} // namespace

// The castle's card leaves the bar once its troops are down, and the spell cards after it move into
// its place. With every frame coming late, attacks of both schemes must never tap the castle's old
// place for a card it no longer holds: no spell goes down, though none is allowed.
TEST_F(DropSchemeTest, ACardIsTappedOnlyWhereAFrameTakenAfterTheLastTapShowsIt)
{
    const std::vector<SDropPoint> twoPoints = {{0, 12, 1, 0, 2, 7}, {44, 20, -1, 0, 2, 3}};
    const std::vector<SDropPoint> fivePoints = {{0, 12, 1, 0, 2, 7},  {0, 24, 1, 0, 2, 7},  {12, 0, 0, 1, 2, 1},
                                                {24, 0, 0, 1, 2, 1}, {44, 20, -1, 0, 2, 3}};
    struct Case {
        const char* name;
        std::vector<SDropPoint> collectorPoints; // none: the default scheme on two sides
    };
    const Case cases[] = {{"two collectors", twoPoints}, {"five collectors", fivePoints}, {"two sides", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({{"archer", 40}}, false);
        game->Model().army.castle = {{"wizard", 2}};
        game->Model().army.spells = {{"lightning", 3}};
        game->Model().Changed();
        game->frameLagMs = 400;
        PassFor(std::chrono::seconds(1));
        StateGameCombat& combat = Combat();
        combat._dropSetting.dropCastle = true;
        SetPolicy("castle", 1, 0, 1, 1, false);
        SetPolicy("archer", 2, 0, 2, 4, false);
        ASSERT_EQ(combat._FindAvailableTroops(*robot, true), 2);
        if (c.collectorPoints.empty()) {
            combat._deploySides = {7, 3};
            combat._DropSchemeDefault(*robot, 1.0f);
        } else {
            combat._usePerCollector = true;
            combat._serverDropPoints.assign(c.collectorPoints.begin(), c.collectorPoints.end());
            combat._troopCounts = {{"archer", 40}};
            combat._DropSchemePerCollector(*robot);
        }
        PassFor(std::chrono::seconds(1));
        EXPECT_TRUE(game->Model().battle.castleDropped);
        EXPECT_LT(game->Model().army.troops.at("archer"), 40);
        EXPECT_EQ(game->Model().army.spells.at("lightning"), 3) << "no spell cast";
        StartOver();
    }
}
