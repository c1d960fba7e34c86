// The attack's entry, tick and end over the stand-in game: the drop-scheme request and its reply,
// the drop setting and timers it leads to, the leave-early rules and the end of the attack.
#include "tests/assistant/states/CombatTestSupport.h"

#include "engine/codec/StringCodec.h"
#include "engine/system/PerfTime.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"
#include "tools/datagen/SceneCatalog.h"

#include <algorithm>
#include <functional>

namespace {

using namespace std::chrono_literals;
using ProtocolGameServer::SDropSchemeResponse;

std::vector<std::uint8_t> BytesOf(const Tamsel::Packet& packet)
{
    return {packet.GetBuffer(), packet.GetBuffer() + packet.GetSize()};
}

class StateGameCombatTest : public CombatTest {
protected:
    // The server's answer reaches the robot inside the wait that ends `afterMs` after the request
    // was first tried, as the game session stores it.
    void AnswerAfter(std::chrono::milliseconds afterMs, SDropSchemeResponse reply)
    {
        gameServer = [this](const Tamsel::PacketPtr&) {
            if (!requestedAt)
                requestedAt = clock.Monotonic();
            return true;
        };
        app.onUpdateNetwork = [this, afterMs, reply] {
            if (requestedAt && !robot->dropSchemeReceived && clock.Monotonic() - *requestedAt >= afterMs) {
                robot->dropScheme = reply;
                robot->dropSchemeReceived = true;
                answeredAt = clock.Monotonic();
            }
        };
    }

    void EnterAWholeAttack(std::map<std::string, int> troops, std::map<std::string, int> spells);

    std::optional<std::chrono::nanoseconds> requestedAt;
    std::optional<std::chrono::nanoseconds> answeredAt;
};

// A map the search left: three drop points in front of collectors, two weighed sides and the
// collectors' mean distance to the border.
void LeaveAMap(Robot& robot)
{
    robot.matchKind = kForLoot;
    robot.targetActivity = 1;
    robot.combatMap.dropPointsCollector = {{0, 20, 1, 0, 0, 7}, {44, 30, -1, 0, 0, 3}, {15, 0, 0, 1, 0, 1}};
    for (auto& [key, group] : robot.combatMap.deployGroups)
        group.weight = key == 2 ? 5 : key == 6 ? 9 : 0;
    robot.combatMap.avgCollectorBorderDistance = 12.34f;
    robot.account.Modify([](ProtocolGameServer::SAccountInfo& account) {
        account.field10 = 0x11;
        account.field11 = 0x22;
    });
}

TEST_F(StateGameCombatTest, TheRequestForTheMapIsSentOnceAsItsRecordInBase64InItsFrame)
{
    std::vector<Tamsel::PacketPtr> sent;
    gameServer = [&sent](const Tamsel::PacketPtr& packet) {
        sent.push_back(packet);
        return true;
    };
    Start(ScenarioFile().StartOn("matching").With(SearchABase));
    LeaveAMap(*robot);
    Enter(eGameCombat);
    ASSERT_EQ(sent.size(), 1u);

    // reserved, kind, inactive; three points; two weights; reserved; the eleven options: eight kept
    // at 0, the collectors' mean distance times ten, the account's eleventh and tenth numbers.
    const std::vector<std::uint8_t> record = {
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,                                     //
        0x03, 0x00, 0x00, 0x00, 0x00, 0x14, 0x01, 0x00, 0x00, 0x07, 0x2c, 0x1e, 0xff, 0x00, 0x00, //
        0x03, 0x0f, 0x00, 0x00, 0x01, 0x00, 0x01,                                                 //
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,                   //
        0x06, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,                                           //
        0x00, 0x00, 0x00, 0x00,                                                                   //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x7b, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00};
    const std::string text = "YwAAAAAAAAABAAAAAQMAAAAAFAEAAAcsHv8AAAMPAAABAAECAAAAAgAAAAUAAAAGAAAACQAAAAAAAAAAAAAAAAAA"
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAHsAAAAiAAAAEQAAAAAAAAA=";
    // The record's packet as it travels: its size, its bytes and its read offset.
    std::vector<std::uint8_t> image = {0x63, 0x00, 0x00, 0x00};
    image.insert(image.end(), record.begin(), record.end());
    image.insert(image.end(), {0x00, 0x00, 0x00, 0x00});
    const Tamsel::String decoded = Tamsel::Base64Decode(text);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.end()), image);

    std::vector<std::uint8_t> frame = {0x98, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x68, 0x2d, 0x47, 0x90, 0x00, 0x00, 0x00};
    frame.insert(frame.end(), text.begin(), text.end());
    EXPECT_EQ(BytesOf(*sent.front()), frame);
}

TEST_F(StateGameCombatTest, ThePollGivesUpAfter51WaitsOrEndsAtTheFirstLookAfterTheReply)
{
    SDropSchemeResponse reply;
    reply.sides = {3, 5};
    struct Case {
        const char* name;
        bool session;
        std::optional<std::chrono::milliseconds> replyAfter;
        std::chrono::milliseconds entry; // the entry's waits, and the pass's own pause
        Tamsel::Vector<std::int32_t> sides;
        bool warned;
    };
    const Case cases[] = {
        {"no session", false, std::nullopt, 15300ms + 10ms, {0}, true},
        {"no reply", true, std::nullopt, 15300ms + 10ms, {0}, true},
        {"a reply during the tenth wait", true, 2900ms, 3000ms + 10ms, {3, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        gameServer = [&](const Tamsel::PacketPtr&) {
            ++attempts;
            return c.session;
        };
        if (c.replyAfter)
            AnswerAfter(*c.replyAfter, reply);
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        LeaveAMap(*robot);
        const auto before = clock.Monotonic();
        Enter(eGameCombat);
        EXPECT_EQ(clock.Monotonic() - before, c.entry);
        EXPECT_EQ(Combat()._deploySides, c.sides);
        EXPECT_EQ(Logged("Can NOT get server response!"), c.warned);
        if (!c.replyAfter) {
            EXPECT_EQ(attempts, c.session ? 1 : 51) << "tried at every look until it goes out";
        }
        StartOver();
        gameServer = nullptr;
        app.onUpdateNetwork = nullptr;
        requestedAt.reset();
    }
}


// A stop while the server's answer is awaited ends the entry: the attack does not go on with the
// fallback at full speed on a stale screen.
TEST_F(StateGameCombatTest, AStopWhileAwaitingTheReplyEndsTheEntry)
{
    gameServer = [this](const Tamsel::PacketPtr&) {
        requestedAt = clock.Monotonic();
        return true;
    };
    app.onUpdateNetwork = [this] {
        if (requestedAt && robot->IsWorking() && clock.Monotonic() - *requestedAt >= 1500ms)
            robot->StopThinking();
    };
    Start(ScenarioFile().StartOn("matching").With(SearchABase));
    LeaveAMap(*robot);
    const auto before = clock.Monotonic();
    Enter(eGameCombat);
    EXPECT_LT(clock.Monotonic() - before, 2s);
    EXPECT_FALSE(Logged("Can NOT get server response!"));
    EXPECT_TRUE(Combat()._troopCounts.empty()) << "the bar is not read";
    EXPECT_FALSE(Combat()._endTimer.enabled);
    EXPECT_TRUE(Clicks().empty());
    Pass();
    EXPECT_EQ(robot->currentState, eIdle);
}

SDropSchemeResponse SidesReply(std::initializer_list<std::int32_t> sides)
{
    SDropSchemeResponse reply;
    reply.sides = sides;
    return reply;
}

SDropSchemeResponse PointsReply(std::initializer_list<Ravelin::SDropPoint> points)
{
    SDropSchemeResponse reply;
    reply.scheme = 1;
    reply.points = points;
    return reply;
}

TEST_F(StateGameCombatTest, TheReplyGivesTheSidesOrTheCollectorsPointsAndTheBatchPeriodAndABadOneIsNotUsed)
{
    const Ravelin::SDropPoint p7{0, 20, 1, 0, 0, 7};
    const Ravelin::SDropPoint p3{44, 30, -1, 0, 0, 3};
    const Ravelin::SDropPoint p1{15, 0, 0, 1, 0, 1};
    struct Case {
        const char* name;
        SDropSchemeResponse reply;
        bool usePerCollector;
        Tamsel::Vector<std::int32_t> sides;
        std::size_t collectorPoints; // 0: the sides are attacked
        std::int32_t period;
        std::string logged;
    };
    const Case cases[] = {
        {"sides", SidesReply({2, 6}), true, {2, 6}, 0, 1600, "Drop points:  2 6"},
        {"no side", SidesReply({}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (no side), attack as without one."},
        {"no point", PointsReply({}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (no point), attack as without one."},
        {"points, surrounded", PointsReply({p7, p3, p7}), false, {3, 7}, 0, 1600, ""},
        {"points per collector", PointsReply({p7, p3, p1, p7, p3}), true, {}, 5, 2000, ""},
        {"a side of no group", SidesReply({2, 8}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (side 8), attack as without one."},
        {"a point off the grid", PointsReply({p7, {45, 20, -1, 0, 0, 3}}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (point 1: cell (45, 20)), attack as without one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAfter(0ms, c.reply);
        Settings().combat.usePerCollector = c.usePerCollector;
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        LeaveAMap(*robot);
        for (auto& [key, group] : robot->combatMap.deployGroups)
            group.weight = key == 6 ? 9 : 0;
        Enter(eGameCombat);
        StateGameCombat& combat = Combat();
        EXPECT_EQ(combat._usePerCollector, c.collectorPoints > 0);
        if (c.collectorPoints > 0) {
            EXPECT_EQ(combat._serverDropPoints.size(), c.collectorPoints);
        } else {
            EXPECT_EQ(combat._deploySides, c.sides);
        }
        // The first batch is due at the first tick.
        EXPECT_EQ(combat._batchTimer.period, c.period);
        EXPECT_EQ(combat._batchTimer.elapsed, c.period);
        EXPECT_TRUE(combat._batchTimer.enabled && combat._batchTimer.repeat);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        EXPECT_FALSE(Logged("Can NOT get server response!"));
        StartOver();
        requestedAt.reset();
    }
}

// The drop setting, the first batch's number and what the first tick runs, by the search's kind.
TEST_F(StateGameCombatTest, TheKindChoosesTheDropSettingAndTheFightRoutine)
{
    enum ESetting { eActive, eInactive, eAnything };
    struct Case {
        std::uint32_t kind;
        std::int32_t activity;
        std::int32_t scheme;
        ESetting setting;
        std::int32_t batch;
        bool asksTheServer;
        bool batchFought;
    };
    const Case cases[] = {
        {kForLoot, 1, 1, eInactive, 0, true, true},
        {kForLoot, 1, 0, eActive, 0, true, true},
        {kForLoot, 0, 1, eActive, 0, true, true},
        {kForLoot | kForTownHallLevel, 1, 1, eInactive, 0, true, true},
        {kForTownHallLevel, 1, 1, eActive, 0, true, true},
        {kForTownHallOutside | kForLowTrophies, 0, 0, eAnything, 9, true, true},
        {kForLowTrophies, 1, 1, eInactive, 0, false, false},
        {0, 0, 0, eInactive, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", activity " + std::to_string(c.activity) + ", scheme " +
                     std::to_string(c.scheme));
        AnswerAfter(0ms, c.scheme == 0 ? SidesReply({1}) : PointsReply({{0, 20, 1, 0, 0, 7}}));
        Settings().combat.activeDropSetting.activeDropRage = 1;
        Settings().combat.inactiveDropSetting.activeDropRage = 2;
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        robot->matchKind = c.kind;
        robot->targetActivity = c.activity;
        robot->dropScheme.scheme = 7; // an earlier attack's
        Enter(eGameCombat);
        StateGameCombat& combat = Combat();
        EXPECT_EQ(requestedAt.has_value(), c.asksTheServer);
        switch (c.setting) {
        case eActive: EXPECT_EQ(combat._dropSetting.activeDropRage, 1); break;
        case eInactive: EXPECT_EQ(combat._dropSetting.activeDropRage, 2); break;
        case eAnything: EXPECT_EQ(combat._dropSetting, EverythingDrops()); break;
        }
        EXPECT_EQ(combat._batch, c.batch);
        EXPECT_EQ(combat._ethCustomize, c.setting == eAnything);
        EXPECT_EQ(combat._endTimer.period, 300000);
        EXPECT_EQ(combat._lowLootTimer.period, 3000);
        Pass();
        EXPECT_EQ(Logged("Handle batch: " + std::to_string(c.batch) + ", CombatUsedTime: ", "Default"), c.batchFought);
        StartOver();
        requestedAt.reset();
    }
}


// A battle on the base of the search whose loot panel shows these figures; dark elixir only on a
// base that has it.
ScenarioFile BattleWithLoot(std::int64_t gold, std::int64_t elixir, std::optional<std::int64_t> darkElixir)
{
    return ScenarioFile().StartOn("battle").With([=](GameModel& m) {
        SearchABase(m);
        m.search.base->gold = gold;
        m.search.base->elixir = elixir;
        m.search.base->hasDarkElixir = darkElixir.has_value();
        m.search.base->darkElixir = darkElixir.value_or(0);
        m.search.base->trophiesWin = 25;
    });
}

// The leave-early rules with the clock at the low-loot timer's period: whether the attack ends.
TEST_F(StateGameCombatTest, LowLootEndsTheBattleOnlyOnAReadingOfAllItsFigures)
{
    struct Case {
        const char* name;
        ScenarioFile battle;
        bool onlyUnderWin;
        std::int32_t condition;
        std::int32_t darkElixirRatio;
        bool leaves;
        std::string checked; // the decision's line; empty: none
    };
    const Case cases[] = {
        {"below the condition", BattleWithLoot(20000, 15000, 300), false, 40000, 0, true,
         "Check low loot: 35000, Condition: 40000"},
        {"above it", BattleWithLoot(20000, 15000, 300), false, 30000, 0, false,
         "Check low loot: 35000, Condition: 30000"},
        {"dark elixir weighs", BattleWithLoot(20000, 15000, 300), false, 40000, 100, false,
         "Check low loot: 65000, Condition: 40000"},
        {"no dark elixir line: the trophies there do not count", BattleWithLoot(20000, 15000, std::nullopt), false,
         36000, 100, true, "Check low loot: 35000, Condition: 36000"},
        {"no star yet", BattleWithLoot(20000, 15000, 300), true, 40000, 0, false, ""},
        {"the rule off", BattleWithLoot(20000, 15000, 300), false, 0, 0, false, ""},
        {"gold unreadable", BattleWithLoot(20000, 15000, 300).Without("battle", "available_loot_gold"), false,
         40000, 0, false, "Check low loot: a loot figure cannot be read, no decision"},
        // "/5" does not start with a number: a misread, not a base without gold.
        {"gold misread", BattleWithLoot(20000, 15000, 300).Number("battle", "available_loot_gold", "/ 5"), false,
         40000, 0, false, "Check low loot: a loot figure cannot be read, no decision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ravelin::SSetting_combat& combat = Settings().combat;
        combat.leaveCombatOnlyUnderWin = c.onlyUnderWin;
        combat.leaveCombatInAdvanceLowLoot = true;
        combat.leaveCombatLoot = c.condition;
        combat.leftGoldRatio = 1;
        combat.leftElixirRatio = 1;
        combat.leftDarkElixirRatio = c.darkElixirRatio;
        combat.leaveCombatInAdvance = false;
        Start(c.battle);
        StateGameCombat& state = Combat();
        state._lowLootTimer.Start(3000, true, false);
        EXPECT_FALSE(state._CheckLeaveCombatInAdvance(2999, *robot));
        EXPECT_EQ(state._lowLootTimer.elapsed, c.onlyUnderWin || c.condition == 0 ? 0 : 2999);
        EXPECT_EQ(state._CheckLeaveCombatInAdvance(1, *robot), c.leaves);
        EXPECT_EQ(Logged("Leave Combat In Advance: Low Loot"), c.leaves);
        if (c.checked.empty()) {
            EXPECT_FALSE(Logged("Check low loot: ", "Default"));
        } else {
            EXPECT_TRUE(Logged(c.checked, "Default")) << c.checked;
        }
        if (c.leaves) {
            EXPECT_EQ(robot->pendingState, eGameReturnToBase) << "surrendered and left the end screen";
        }
        StartOver();
    }
}

TEST_F(StateGameCombatTest, ResourcesThatStopGrowingForTheSetTimeEndTheBattle)
{
    Ravelin::SSetting_combat& settings = Settings().combat;
    settings.leaveCombatOnlyUnderWin = false;
    settings.leaveCombatInAdvanceLowLoot = false;
    settings.leaveCombatInAdvance = true;
    settings.leaveCombatSeconds = 10;
    Start(BattleWithLoot(200000, 200000, 3000));
    StateGameCombat& combat = Combat();
    robot->_RecogMyStorages_Combat(false);
    combat._lastLeaveCheck = Tamsel::GetPerfTimeMs();
    const auto checkAfter = [&](std::chrono::milliseconds span) {
        clock.Advance(span);
        return combat._CheckLeaveCombatInAdvance(0, *robot);
    };
    EXPECT_FALSE(checkAfter(5000ms)) << "a check comes only more than 5 s after the last";
    EXPECT_FALSE(Logged("Start Leave in Advance countdown..."));
    EXPECT_FALSE(checkAfter(1ms));
    EXPECT_TRUE(Logged("Start Leave in Advance countdown..."));
    EXPECT_FALSE(checkAfter(5001ms));
    // The player's resources grow: the countdown starts again.
    game->Model().village.stores.Add(Currency::eGold, 500);
    game->Model().Changed();
    PassFor(1s);
    EXPECT_FALSE(checkAfter(4001ms));
    EXPECT_TRUE(Logged("My resources are still increasing..."));
    EXPECT_EQ(combat._leaveCountdownStart, 0);
    EXPECT_FALSE(checkAfter(5001ms));
    EXPECT_FALSE(checkAfter(5001ms));
    EXPECT_FALSE(Logged("Leave Combat In Advance"));
    EXPECT_TRUE(checkAfter(5001ms));
    EXPECT_TRUE(Logged("Leave Combat In Advance"));
    EXPECT_EQ(combat._leaveAttempts, 1);
    EXPECT_EQ(robot->pendingState, eGameReturnToBase);
}

TEST_F(StateGameCombatTest, TheFifthAttemptToLeaveWithoutTheEndScreenRestartsTheGame)
{
    Ravelin::SSetting_combat& settings = Settings().combat;
    settings.leaveCombatOnlyUnderWin = false;
    settings.leaveCombatInAdvance = true;
    settings.leaveCombatSeconds = 0;
    Start(BattleWithLoot(200000, 200000, 3000).Without("result", "combat_end"));
    StateGameCombat& combat = Combat();
    robot->_RecogMyStorages_Combat(false);
    combat._leaveCountdownStart = 1;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        clock.Advance(5001ms);
        EXPECT_TRUE(combat._CheckLeaveCombatInAdvance(0, *robot));
        EXPECT_EQ(robot->pendingState, eStateMax) << "no end screen, attempt " << attempt;
    }
    EXPECT_FALSE(Logged("Meet problem to return Base, try to restart COC task..."));
    clock.Advance(5001ms);
    EXPECT_TRUE(combat._CheckLeaveCombatInAdvance(0, *robot));
    EXPECT_TRUE(Logged("Meet problem to return Base, try to restart COC task..."));
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"RestartCOC"});
}

// Five minutes after the entry the attack ends: surrendered when the battle is still on, and the
// game restarted when even then no end screen comes, the restart carried through to the emulator's
// launcher though its screens show no battle.
TEST_F(StateGameCombatTest, TheEndTimerEndsTheAttackAfterFiveMinutes)
{
    for (const bool endScreen : {true, false}) {
        SCOPED_TRACE(endScreen ? "the end screen comes" : "no end screen");
        AnswerAfter(0ms, SidesReply({1}));
        ScenarioFile battle = BattleWithLoot(200000, 200000, 3000);
        if (!endScreen)
            battle.Without("result", "combat_end");
        Start(battle);
        robot->matchKind = 0; // no fight routine: only the end timer acts
        Enter(eGameCombat);
        Pass();
        clock.Advance(298900ms);
        Pass();
        EXPECT_EQ(game->CurrentScreen(), "battle");
        clock.Advance(100ms);
        Pass();
        const EGameState next = endScreen ? eGameReturnToBase : eBSReady;
        EXPECT_TRUE(robot->pendingState == next || robot->currentState == next);
        EXPECT_EQ(Logged("Meet problem to return Base, try to restart COC task..."), !endScreen);
        const std::vector<cv::Point> surrender = {CentreOf("combat_give_up"), {475, 365}};
        const std::vector<cv::Point> clicks = Clicks();
        ASSERT_GE(clicks.size(), 2u);
        EXPECT_EQ(std::vector<cv::Point>(clicks.begin(), clicks.begin() + 2), surrender);
        StartOver();
        requestedAt.reset();
    }
}

TEST_F(StateGameCombatTest, AStarIsLookedForEvery350Ms)
{
    const struct {
        const char* name;
        bool star;
        bool waitFirst;
        bool seen;
        std::chrono::milliseconds took;
    } cases[] = {
        // The robot waits in 30 ms slices: 350 ms take 360.
        {"no star", false, true, false, 720ms},
        {"no star, looking first", false, false, false, 720ms},
        {"a star", true, true, true, 360ms},
        {"a star, looking first", true, false, true, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile().StartOn("battle").With([&](GameModel& m) {
            SearchABase(m);
            if (c.star)
                m.battle.destruction = 60;
        }));
        const auto before = clock.Monotonic();
        EXPECT_EQ(Combat()._WaitForStar(*robot, 700, c.waitFirst), c.seen);
        EXPECT_EQ(clock.Monotonic() - before, c.took);
        StartOver();
    }
}

// The raid to lose trophies: one unit, the archer before the king unless the player puts the heroes
// first, then the surrender; the village goes straight back to the search.
TEST_F(StateGameCombatTest, ARaidForFewerTrophiesDropsOneUnitAndGivesUp)
{
    for (const bool heroesFirst : {false, true}) {
        SCOPED_TRACE(heroesFirst ? "heroes first" : "troops first");
        Settings().match.priorityUseKingQueen = heroesFirst;
        Settings().combat.inactiveDropSetting = EverythingDrops();
        std::vector<Tamsel::PacketPtr> sent;
        gameServer = [&sent](const Tamsel::PacketPtr& packet) {
            sent.push_back(packet);
            return true;
        };
        Start(ScenarioFile().StartOn("matching").With([](GameModel& m) {
            SearchABase(m);
            m.army.troops = {{"archer", 10}};
            m.army.queenReady = false;
            m.army.castle.clear();
        }));
        robot->matchKind = kForLowTrophies;
        robot->armyFlags.armyUsed = true;
        const auto before = clock.Monotonic();
        Enter(eGameCombat);
        EXPECT_EQ(clock.Monotonic() - before, 10ms) << "no wait for the server";
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(Combat()._troopCounts.empty()) << "the bar is not read at the entry";
        EXPECT_EQ(PassUntilLeaving(1min), eGameReturnToBase);
        EXPECT_EQ(game->Model().army.troops.at("archer"), heroesFirst ? 10 : 9);
        EXPECT_EQ(game->Model().army.kingReady, true);
        EXPECT_FALSE(robot->armyFlags.armyUsed);
        StartOver();
    }
}

Ravelin::SPolicyParams TroopPolicy(std::int32_t troop, std::int32_t startBatch, std::int32_t subGroup, bool scatter)
{
    Ravelin::SPolicyParams params;
    params.troop = troop;
    params.startBatch = startBatch;
    params.subGroupCount = subGroup;
    params.averagePerDir = true; // the troops at hand shared over the sides
    params.scatter = scatter;
    return params;
}

// A whole attack on the game's own base, from the entry: archers and barbarians (and the spells) on
// the bar, every troop allowed, the archers going in the first batch, a quarter on each of the four
// sides, and the barbarians from the second.
void StateGameCombatTest::EnterAWholeAttack(std::map<std::string, int> troops, std::map<std::string, int> spells)
{
    Ravelin::SSetting_combat& combat = Settings().combat;
    combat.dropAlongRedLine = true;
    combat.activeDropSetting = EverythingDrops();
    combat.activeDropSetting.activeDropRage = spells.contains("rage") ? 1 : 0;
    combat.activeDropSetting.activeDropHealing = spells.contains("healing") ? 1 : 0;
    combat.leaveCombatInAdvance = false;
    combat.leaveCombatInAdvanceLowLoot = false;
    // The archers' sub-groups each land on one point; the barbarians' spread over several.
    Settings().tune.policies = {{0, TroopPolicy(1, 0, 2, false)}, {1, TroopPolicy(0, 1, 3, true)}};
    AnswerAfter(0ms, SidesReply({1, 3, 5, 7}));
    Start(ScenarioFile().StartOn("matching").With([troops, spells](GameModel& m) {
        SearchABase(m);
        m.army.troops = troops;
        m.army.kingReady = false;
        m.army.queenReady = false;
        m.army.castle.clear();
        m.army.spells = spells;
        m.search.base->gold = 400000;
        m.search.base->elixir = 400000;
    }));
    robot->matchKind = kForLoot;
    robot->targetActivity = 0;
    Enter(eGameCombat);
}

// The whole attack without spells: every tap inside the deploy area; when the army is spent the
// battle ends by itself and the attack leaves on the end screen.
TEST_F(StateGameCombatTest, AWholeAttackDropsWhatThePoliciesAskInsideTheDeployAreaAndEndsOnTheEndScreen)
{
    EnterAWholeAttack({{"archer", 40}, {"barbarian", 24}}, {});
    EXPECT_EQ(Combat()._troopCounts, (CombatMapInfo::CountByName{{"archer", 40}, {"barbarian", 24}}));
    EXPECT_EQ(robot->combatMap.policies.at("archer")->maxPerDirection, 10);
    EXPECT_EQ(robot->combatMap.policies.at("barbarian")->maxPerDirection, 6);

    const GameModel& model = game->Model();
    const auto spent = [&model] { return model.army.troops.at("archer") + model.army.troops.at("barbarian") == 0; };
    ASSERT_TRUE(PassUntil(spent, 1min));
    // The return to the village clears the battle's record and the base.
    const std::vector<Standin::Game::Dropped> dropped = model.battle.dropped;
    const Standin::Game::Base base = Base();
    EXPECT_EQ(PassUntilLeaving(2min), eGameReturnToBase) << "the battle ends by itself once the army is spent";
    EXPECT_FALSE(Logged("Meet problem to return Base, try to restart COC task..."));
    ASSERT_EQ(dropped.size(), 64u);
    const auto firstBarbarian = std::find_if(dropped.begin(), dropped.end(),
                                             [](const auto& d) { return d.kind == "barbarian"; });
    EXPECT_EQ(firstBarbarian - dropped.begin(), 40) << "all the archers in the first batch, before any barbarian";
    std::vector<cv::Point> fieldTaps;
    for (const cv::Point& tap : Clicks()) {
        if (tap.y < Datagen::kCardTop && tap != CentreOf("combat_end"))
            fieldTaps.push_back(tap);
    }
    EXPECT_EQ(fieldTaps.size(), dropped.size()) << "the game took every tap on the field as a drop";
    for (const cv::Point& tap : fieldTaps)
        EXPECT_TRUE(base.InDeployArea(tap)) << tap;
    EXPECT_EQ(Clicks().back(), CentreOf("combat_end")) << "the end screen left for the village";
}

// A whole attack with a rage and a healing on the bar and a small army, one archer a side, then the
// barbarians two a side: the troops reach the town hall nearly alone, so that only their blows
// there change the battlefield between two looks. The rage goes down where they fight, 15 s or more
// into the attack; the healing follows at a later look, not before.
TEST_F(StateGameCombatTest, AWholeAttackCastsTheRageThenTheHealingWhereTheTroopsFight)
{
    EnterAWholeAttack({{"archer", 4}, {"barbarian", 8}}, {{"rage", 1}, {"healing", 1}});
    const StateGameCombat& combat = Combat();
    EXPECT_EQ(combat._spells[StateGameCombat::eRage].available, 1);
    EXPECT_EQ(combat._spells[StateGameCombat::eHealing].available, 1);

    const GameModel& model = game->Model();
    const auto healingCast = [&model] { return model.army.spells.at("healing") == 0; };
    ASSERT_TRUE(PassUntil(healingCast, 2min)) << "the healing went down";
    const std::vector<Standin::Game::Dropped> dropped = model.battle.dropped;
    const cv::Rect hall = Base().TownHall().rect;
    EXPECT_EQ(PassUntilLeaving(2min), eGameReturnToBase);

    const std::vector<std::string> casts = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)) {
            if (line.starts_with("Drop a "))
                lines.push_back(line);
        }
        return lines;
    }();
    EXPECT_EQ(casts, (std::vector<std::string>{"Drop a Rage", "Drop a Healing"}));
    const auto dropOf = [&dropped](const char* kind) {
        return std::find_if(dropped.begin(), dropped.end(), [kind](const auto& d) { return d.kind == kind; });
    };
    ASSERT_NE(dropOf("rage"), dropped.end());
    ASSERT_NE(dropOf("healing"), dropped.end());
    EXPECT_LT(dropOf("rage") - dropped.begin(), dropOf("healing") - dropped.begin());
    const cv::Point hallMiddle = (hall.tl() + hall.br()) / 2;
    for (const auto& [spell, kind] :
         {std::pair(StateGameCombat::eRage, "rage"), std::pair(StateGameCombat::eHealing, "healing")}) {
        SCOPED_TRACE(kind);
        const StateGameCombat::SSpellDropInfo& record = combat._spells[spell];
        EXPECT_EQ(record.casts, 1);
        EXPECT_GE(record.lastCastTime, 15000) << "no spell in the first 15 s";
        const cv::Point target(record.targetX, record.targetY);
        EXPECT_EQ(dropOf(kind)->at, target) << "the game took the spell where the state cast it";
        EXPECT_LT(cv::norm(target - hallMiddle), 40) << "the fight is at the town hall " << hallMiddle;
    }
    EXPECT_GE(combat._spells[StateGameCombat::eHealing].lastCastTime,
              combat._spells[StateGameCombat::eRage].lastCastTime + 3500)
        << "one spell a look";
}

TEST_F(StateGameCombatTest, LeavingKeepsTheTimersPeriodsAndTellsTheVillageHowToTrain)
{
    AnswerAfter(0ms, SidesReply({1}));
    Start(ScenarioFile().StartOn("battle").With(SearchABase));
    robot->matchKind = kForTownHallLevel;
    robot->armyFlags = {true, false, false, true, false};
    Enter(eGameCombat);
    Pass();
    clock.Advance(500ms);
    Pass();
    robot->RequestChangeState(eGameReturnToBase);
    Pass();
    StateGameCombat& combat = Combat();
    for (const Tamsel::STickTimer* timer : {&combat._batchTimer, &combat._endTimer, &combat._lowLootTimer}) {
        EXPECT_EQ(timer->elapsed, 0);
        EXPECT_TRUE(timer->enabled);
    }
    EXPECT_EQ(combat._endTimer.period, 300000);
    EXPECT_TRUE(robot->armyFlags.armyUsed);
    EXPECT_TRUE(robot->armyFlags.specialUnitsWanted) << "set by the entry";
    EXPECT_TRUE(robot->armyFlags.queueSpecialOnEntry) << "wanted and not queued";
}

// A battle the game does not show (a dialog sent the game back to the village as the attack was
// decided) is left within seconds for the state of what the screen shows, with no restart; a battle
// that shows after the clouds is fought. On a machine that keeps the robot waiting for a processor,
// the seconds are those of the robot's unstarved time.
TEST_F(StateGameCombatTest, ABattleThatDoesNotShowIsLeftForTheStateOfTheScreenWithoutARestart)
{
    const auto dialogOverBase = [](GameModel& m) { m.dialogOverBase = true; };
    struct Case {
        const char* name;
        const char* screen;
        std::function<void(GameModel&)> afterEntry;
        EGameState leavesFor; // eStateMax: stays
        const char* seen;
        double starvedShare = 0;
    };
    const Case cases[] = {
        {"the village", "village", nullptr, eGameMain, "the village"},
        {"a dialog the robot clicks away comes over the base", "matching", dialogOverBase, eGameMain, "the village"},
        {"a dialog the robot does not know", "gems", nullptr, eUnknown, "a screen it does not know"},
        {"the clouds, then the base", "clouds", nullptr, eStateMax, nullptr},
        {"the village, the robot kept waiting for a processor 3/4 of the time", "village", nullptr, eGameMain,
         "the village", 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAfter(0ms, SidesReply({1}));
        Start(ScenarioFile().StartOn(c.screen).With(SearchABase));
        robot->matchKind = kForLoot;
        clock.SetStarvedShare(c.starvedShare);
        Enter(eGameCombat);
        if (c.afterEntry)
            c.afterEntry(game->Model());
        if (c.starvedShare > 0) {
            EXPECT_EQ(PassUntilLeaving(8s), eStateMax) << "left within 8 s of which the robot ran 2 s";
        }
        EXPECT_EQ(PassUntilLeaving(c.leavesFor == eStateMax ? 20s : 8s), c.leavesFor);
        clock.SetStarvedShare(0);
        const std::string warning =
            c.seen ? std::string("The battle does not show but ") + c.seen + " does, leave the attack." : "";
        EXPECT_EQ(LastLineStarting("The battle does not show"), warning);
        EXPECT_FALSE(Logged("Meet problem to return Base, try to restart COC task..."));
        EXPECT_TRUE(AbnormalScreenshots().empty()) << "no restart";
        StartOver();
        requestedAt.reset();
    }
}

} // namespace
