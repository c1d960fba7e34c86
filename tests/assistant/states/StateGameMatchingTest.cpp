#include "tests/assistant/states/StateGameMatchingSupport.h"

#include "engine/io/FileManager.h"
#include "tests/engine/ScratchFolder.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const cv::Point kPanelClose(765, 28);

HandMadeBase RichBase()
{
    return HandMadeBase(9).Loot(400000, 350000, 2000);
}

} // namespace

TEST_F(StateGameMatchingTest, AMatchingBaseIsAttackedWithWhatTheSearchFoundOnIt)
{
    StartSearch(Planned({RichBase().Made()}));
    EXPECT_EQ(robot->restartGameCount, 0);
    EXPECT_EQ(PassUntilLeaving(), eGameCombat);
    EXPECT_EQ(robot->matchKind, 0x1u);
    EXPECT_EQ(robot->targetGold, 400000);
    EXPECT_EQ(robot->targetElixir, 350000);
    EXPECT_EQ(robot->targetDarkElixir, 2000);
    EXPECT_EQ(robot->searchCount, 1);
    EXPECT_EQ(robot->searchGoldSpent, 750);
    EXPECT_TRUE(Logged("Resource matched"));
    EXPECT_EQ(Search().ConditionsText(), "M&Combat; For Res: All");
}

// How the entry opens the search, or why it goes back to the village instead.
TEST_F(StateGameMatchingTest, TheEntryOpensTheSearchOnlyWhenItCanPayForOneThatApplies)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        std::int32_t trophies;
        EGameState next;
        bool armyUsedAfter;
        const char* warning;
        std::vector<std::string> screenshots;
        std::int32_t costCounted; // for each base, when the search starts
    };
    const auto gold = [](std::int64_t amount) { return [amount](GameModel& m) { m.village.stores[Currency::eGold] = amount; }; };
    const auto townHall = [](int level) { return [level](GameModel& m) { m.village.townHallLevel = level; }; };
    const auto shield = [](GameModel& m) { m.shield = true; };
    const Case cases[] = {
        {"no search button in 11 looks", Planned({RichBase().Made()}).Without("attackpanel", "find_a_match"), 1200,
         eGameReturnToBase, false, "Can NOT find a match now...", {"MatchStartFails"}, 0},
        {"no kind of search applies", Planned({RichBase().Made()}), 6000, eGameReturnToBase, true,
         "Can NOT start match! Check your match conditions.", {}, 0},
        {"gold below the cost", Planned({RichBase().Made()}).With(gold(749)), 1200, eGameReturnToBase, true,
         "Not enough Gold to find an opponent...", {"MatchFailsLowGold"}, 0},
        {"gold equal to the cost", Planned({RichBase().Made()}).With(gold(750)), 1200, eGameCombat, false, nullptr, {}, 750},
        {"a cost above 1000", Planned({RichBase().Made()}).With(townHall(22)), 1200, eGameCombat, false, nullptr, {},
         1000},
        {"an unreadable cost", Planned({RichBase().Made()}).Without("attackpanel", "one_match_cost"), 1200, eGameCombat,
         false, nullptr, {}, 100},
        {"a shield to break", Planned({RichBase().Made()}).With(shield), 1200, eGameCombat, false, nullptr, {}, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.scenario);
        robot->trophies = c.trophies;
        robot->armyFlags.armyUsed = false;
        Enter(eGameMatching);
        EXPECT_EQ(PassUntilLeaving(), c.next);
        EXPECT_EQ(robot->armyFlags.armyUsed, c.armyUsedAfter);
        EXPECT_EQ(AbnormalScreenshots(), c.screenshots);
        if (c.warning) {
            EXPECT_TRUE(Logged(c.warning));
            ASSERT_FALSE(Clicks().empty());
            EXPECT_EQ(Clicks().back(), kPanelClose);
            EXPECT_EQ(game->CurrentScreen(), "village");
        } else {
            EXPECT_EQ(robot->searchGoldSpent, c.costCounted);
        }
        EXPECT_EQ(Logged("Break the shield."), game->Model().search.base && std::string(c.name) == "a shield to break");
        StartOver();
    }
}

// A raid that comes over the search's panel is the raid's state's to wait out: the search's start
// neither closes a panel that has gone nor goes home to wait for a village the raid's report hides.
TEST_F(StateGameMatchingTest, ARaidInPlaceOfTheSearchButtonIsLeftForTheRaidsState)
{
    Start(Planned({RichBase().Made()}).Leaves("attackpanel", 1000, "attacked"));
    robot->trophies = 1200;
    Enter(eGameMatching);
    EXPECT_EQ(PassUntilLeaving(), eUnderAttack);
    EXPECT_TRUE(Logged("The search button does not show but an attack on the village does, leave the search's start."));
    EXPECT_FALSE(Logged("Can NOT find a match now..."));
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{});
    const auto clicks = Clicks();
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), kPanelClose), 0);
}

TEST_F(StateGameMatchingTest, WithoutAResultScreenTheGameIsRestartedAfterTheWhiteScreenDelay)
{
    struct Case {
        std::int32_t delaySeconds;
        int firings;
        std::vector<std::string> waitingLines;
    };
    const Case cases[] = {
        {30, 60, {"Waiting match result...5", "Waiting match result...10", "Waiting match result...15",
                  "Waiting match result...20", "Waiting match result...25"}},
        // A delay of none would restart the game before the clouds could clear.
        {0, 2, {}},
        {-4, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delaySeconds);
        Settings().sys.whiteScreenDelayTime = c.delaySeconds;
        StartSearch(Planned({}).With([](GameModel& m) { m.whiteScreen = true; }));
        robot->armyFlags.specialUnitsWanted = true;
        // The entry's step is the first firing.
        int firings = 1;
        for (Pass(); robot->currentState == eGameMatching && firings < 100; ++firings) {
            clock.Advance(500ms);
            Pass();
        }
        EXPECT_EQ(firings, c.firings);
        std::vector<std::string> waiting;
        for (const std::string& line : LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)) {
            if (line.starts_with("Waiting match result..."))
                waiting.push_back(line);
        }
        EXPECT_EQ(waiting, c.waitingLines);
        EXPECT_TRUE(Logged("No response during matching, try to restart COC task..."));
        EXPECT_TRUE(robot->matchingInterrupted);
        EXPECT_FALSE(robot->armyFlags.specialUnitsWanted);
        EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"RestartCOC"});
        StartOver();
    }
}

namespace {

HandMadeBase PoorBase()
{
    return HandMadeBase(9).Loot(20000, 30000, 100);
}

// A town hall of level 8 out by the top-left border, nothing around it.
HandMadeBase OutsideTownHall(std::int64_t gold)
{
    return HandMadeBase(8, {5, 20}).Loot(gold, 350000, 2000);
}

} // namespace

// What the search does with a base once it has judged it, and what it leaves for the attack and the
// village.
TEST_F(StateGameMatchingTest, EachEvaluationEndsInAnAttackTheNextBaseOrTheVillage)
{
    using Tweak = std::function<void(Ravelin::SCOCSettings&)>;
    struct Case {
        const char* name;
        std::vector<Base> bases;
        Tweak settings;
        std::function<void()> afterEntry;
        EGameState next;
        std::uint32_t matchKind;
        bool armyUsedAfter; // an attack leaves it as it was: true
        const char* line;
    };
    const Tweak loot300k = [](Ravelin::SCOCSettings& s) { s.match.goldMatch = 300000; };
    const Case cases[] = {
        {"resources", {RichBase().Made()}, loot300k, nullptr, eGameCombat, 0x1, true, "Resource matched"},
        {"town-hall level", {HandMadeBase(8).Loot(1000, 1000).Made()},
         [](Ravelin::SCOCSettings& s) {
             s.match.matchResource = false;
             s.match.matchTownHallLevel = true;
             s.match.townHallLevel = 1;
         },
         nullptr, eGameCombat, 0x10, true, "Hall Level matched"},
        {"resources and the town hall outside", {OutsideTownHall(400000).Made()},
         [&](Ravelin::SCOCSettings& s) {
             loot300k(s);
             s.match.matchTownHallOutside = true;
         },
         nullptr, eGameCombat, 0x101, true, "External Hall matched"},
        {"the town hall outside alone", {OutsideTownHall(1000).Made()},
         [&](Ravelin::SCOCSettings& s) {
             loot300k(s);
             s.match.matchTownHallOutside = true;
         },
         nullptr, eGameCombat, 0x100, true, "External Hall matched"},
        {"trophies to lose", {PoorBase().Made()},
         [&](Ravelin::SCOCSettings& s) {
             loot300k(s);
             s.match.keepCupsBelow = true;
             s.match.cupsBelow = 1000;
             s.match.cupsBelowUpperBound = 199;
         },
         nullptr, eGameCombat, 0x1000, true, "Keep Trophies lower around: 1000, my trophies: 1200"},
        {"no kind applies any more", {PoorBase().Made()}, loot300k,
         [this] { robot->trophies = 6000; }, eGameReturnToBase, 0, true,
         "Can NOT continue search! Check your match conditions."},
        {"searching switched off", {PoorBase().Made()}, loot300k,
         [this] { Settings().noMatch = true; }, eGameReturnToBase, 0, true, "Match canceled."},
        {"too many searches, back to the village", {PoorBase().Made(), PoorBase().Made()},
         [&](Ravelin::SCOCSettings& s) {
             loot300k(s);
             s.match.restartCOC = true;
             s.match.tooManyMatches = 1;
         },
         nullptr, eGameReturnToBase, 0, false, "Have searched too many times!"},
        {"too many searches, but the last one matches", {PoorBase().Made(), RichBase().Made()},
         [&](Ravelin::SCOCSettings& s) {
             loot300k(s);
             s.match.restartCOC = true;
             s.match.tooManyMatches = 1;
         },
         nullptr, eGameCombat, 0x1, true, "Resource matched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.settings(Settings());
        StartSearch(Planned(c.bases));
        robot->armyFlags.armyUsed = c.next == eGameCombat || !c.armyUsedAfter; // to see it change
        if (c.afterEntry)
            c.afterEntry();
        EXPECT_EQ(PassUntilLeaving(), c.next);
        EXPECT_EQ(robot->matchKind, c.matchKind);
        EXPECT_EQ(robot->armyFlags.armyUsed, c.armyUsedAfter);
        EXPECT_TRUE(Logged(c.line));
        if (c.next == eGameReturnToBase) {
            EXPECT_EQ(game->CurrentScreen(), "returning");
        }
        StartOver();
        Settings() = {};
        JudgeByLootOnly(Settings());
    }
}

TEST_F(StateGameMatchingTest, TooManySearchesRestartTheGameWhenThePlayerChoseSo)
{
    Settings().match.goldMatch = 300000;
    Settings().match.restartCOC = true;
    Settings().match.atTooManySearches = true;
    Settings().match.tooManyMatches = 1;
    StartSearch(Planned({PoorBase().Made(), PoorBase().Made()}));
    EXPECT_NE(PassUntilLeaving(), eStateMax);
    EXPECT_EQ(robot->searchCount, 2);
    EXPECT_TRUE(Logged("Have searched too many times!"));
    EXPECT_FALSE(robot->armyFlags.specialUnitsWanted);
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{}) << "a restart by choice is no fault";
}

TEST_F(StateGameMatchingTest, AStopForThePlayerLeavesTheMatchedBaseOnScreen)
{
    Settings().matchCombat = false;
    Settings().matchOnly = true;
    StartSearch(Planned({RichBase().Made()}));
    EXPECT_EQ(PassUntilLeaving(), eIdle);
    EXPECT_FALSE(robot->thinking);
    EXPECT_TRUE(Logged("Stop the Robot, wait human operate."));
    EXPECT_EQ(game->CurrentScreen(), "matching");
}

// A base that matches but is neither attacked nor waited on is judged, counted and paid for once.
TEST_F(StateGameMatchingTest, AMatchedBaseThatIsNotAttackedIsPassedOverOnce)
{
    Settings().matchCombat = false;
    Settings().sys.screenshotMatch = true;
    StartSearch(Planned({RichBase().Made(), RichBase().Made()}));
    ASSERT_TRUE(PassUntil([&] { return robot->searchCount == 2; }));
    PassFor(300ms);
    EXPECT_EQ(robot->searchCount, 2);
    EXPECT_EQ(robot->searchGoldSpent, 2 * 750);
    EXPECT_EQ(robot->availableGold, 2 * 400000);
    EXPECT_EQ(game->Value("gold"), kPlentyOfGold - 3 * 750) << "the second base was left for a third";
    EXPECT_EQ(robot->currentState, eGameMatching);
}

// The attack panel takes its time to open: the first look for its search button comes 1500 ms after
// the tap that opens it, and ten more looks follow, 1500 ms apart, before the search gives up.
TEST_F(StateGameMatchingTest, TheEntryLooksForTheSearchButtonOnlyOnceThePanelHadTimeToOpen)
{
    Start(Planned({RichBase().Made()}).Without("attackpanel", "find_a_match"));
    robot->trophies = kPlayerTrophies;
    game->ForgetInput();
    Enter(eGameMatching);
    ASSERT_EQ(PassUntilLeaving(), eGameReturnToBase);
    const std::vector<InProcessStandin::STap> taps = game->Taps();
    ASSERT_EQ(taps.size(), 2u) << "the panel opened, then closed";
    EXPECT_EQ(taps.back().at, kPanelClose);
    EXPECT_GE(taps[1].releasedAtMs - taps[0].releasedAtMs, 11 * 1500);
}

namespace {

// A base the game showed, as its journal wrote it: when, and its loot as the search logs it.
struct SShownBase {
    std::int64_t atMs = 0;
    std::string loot;
};

void JournalSearches(InProcessStandin& game, std::vector<SShownBase>& shown)
{
    game.Model().journal.SetSink([&shown](const std::string& line) {
        std::istringstream words(line);
        std::int64_t at = 0;
        std::string event, gold, elixir, darkElixir;
        if (words >> at >> event >> gold >> elixir >> darkElixir && event == "search")
            shown.push_back({at, "G: " + gold + ", E: " + elixir + ", DE: " + darkElixir});
    });
}

// The loot of each base the search read, in order, from its "Available loot(N), G: ..., E: ..., DE: ..."
// lines (the base's activity follows when it was judged).
std::vector<std::string> LootRead(const std::vector<std::string>& debugLines)
{
    std::vector<std::string> read;
    for (const std::string& line : debugLines) {
        if (line.starts_with("Available loot(")) {
            const std::size_t from = line.find("G: ");
            read.push_back(line.substr(from, line.find(',', line.find("DE: ")) - from));
        }
    }
    return read;
}

std::vector<std::string> LootOf(const std::vector<SShownBase>& shown, std::size_t count)
{
    std::vector<std::string> loot;
    for (std::size_t i = 0; i < std::min(count, shown.size()); ++i)
        loot.push_back(shown[i].loot);
    return loot;
}

const char* const kNoResponse = "No response during matching, try to restart COC task...";
const char* const kFrozenLoot = "Available loots are same for three times continuously, restart COC task...";

} // namespace

// Journal against readings: each base the game shows is read once, with its own loot, and none is
// left unread (but the last), whenever the robot looks after "next": with frames or taps coming late
// (the frames captured meanwhile still show the base the "next" was tapped on), with the player's delay
// before the next search, with clouds too short for a look to fall in them, with a robot so slow that
// no tick falls in them, or with taps the game takes seconds late on a machine that keeps the robot
// waiting for a processor.
TEST_F(StateGameMatchingTest, EveryBaseShownIsReadExactlyOnceWhenTheGameAndTheRobotTakeTheirTime)
{
    struct Case {
        const char* name;
        int bases;
        std::int64_t frameLagMs = 0;
        std::int64_t inputLagMs = 0;
        std::int32_t delaySeconds = 0; // the player's delay before the next search; 0: none
        std::int64_t cloudsMs = 0;     // 0: the game's own
        std::chrono::milliseconds robotBusy{0};
        double starvedShare = 0; // of the time the robot waits for a processor
    };
    const Case cases[] = {
        {"frames 400 ms late", 22, 400},
        {"taps taken 700 ms late: the base left still shows after the tap", 22, 0, 700},
        {"frames and taps late: the clouds come during the settle", 22, 200, 600},
        {"frames and taps 400 ms late", 22, 400, 400},
        {"the player's delay of 1 s", 5, 0, 0, 1},
        {"the player's delay of 2 s", 5, 0, 0, 2},
        {"the player's delay of 3 s on lagging frames", 5, 400, 0, 3},
        {"clouds of 200 ms", 8, 0, 0, 0, 200},
        {"a robot busy 1.7 s a pass: no tick falls in the clouds", 5, 0, 0, 0, 0, 1700ms},
        {"a busy robot on lagging frames and short clouds", 5, 400, 0, 0, 200, 900ms},
        {"taps taken 6 s late on a machine that keeps the robot waiting 3/4 of the time", 5, 0, 6000, 0, 0, 0ms, 0.75},
    };
    Settings().match.goldMatch = 300000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Base> bases;
        for (int i = 0; i < c.bases; ++i)
            bases.push_back(HandMadeBase(9).Loot(20000 + 1000 * i, 30000 + 500 * i, 100 + i).Made());
        Settings().randomWait = c.delaySeconds > 0;
        Settings().randomWaitSeconds = c.delaySeconds;
        ScenarioFile scenario;
        if (c.cloudsMs > 0)
            scenario.Leaves("clouds", c.cloudsMs, "matching");
        Start(Planned(bases, scenario));
        std::vector<SShownBase> shown;
        JournalSearches(*game, shown);
        game->frameLagMs = c.frameLagMs;
        game->inputLagMs = c.inputLagMs;
        robotBusy = c.robotBusy;
        clock.SetStarvedShare(c.starvedShare);
        robot->trophies = kPlayerTrophies;
        Enter(eGameMatching);
        EXPECT_TRUE(
            PassUntil([&] { return robot->searchCount >= c.bases - 1 || robot->currentState != eGameMatching; }));
        clock.SetStarvedShare(0);

        const std::vector<std::string> read = LootRead(LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG));
        EXPECT_EQ(robot->currentState, eGameMatching);
        EXPECT_EQ(read.size(), static_cast<std::size_t>(robot->searchCount));
        EXPECT_LE(shown.size(), read.size() + 1) << "a base shown and passed over unread";
        EXPECT_EQ(read, LootOf(shown, read.size()));
        EXPECT_FALSE(Logged(kNoResponse));
        EXPECT_FALSE(Logged(kFrozenLoot));
        StartOver();
        robotBusy = 0ms;
    }
}

namespace {

// The "next" taps posted while the game showed the clouds before a base: the clouds come with the
// base's journal entry and last as long as the game looks for an opponent.
std::vector<std::int64_t> NextTapsOnClouds(const std::vector<InProcessStandin::STap>& taps,
                                           const std::vector<SShownBase>& shown, std::int64_t cloudsMs)
{
    const cv::Rect nextButton = Datagen::FindSubScene("match_next")->place;
    std::vector<std::int64_t> onClouds;
    for (const InProcessStandin::STap& tap : taps) {
        // The tap the game took as it came is the one that brought the clouds.
        const bool inClouds = std::any_of(shown.begin(), shown.end(), [&](const SShownBase& base) {
            return tap.releasedAtMs > base.atMs && tap.releasedAtMs < base.atMs + cloudsMs;
        });
        if (nextButton.contains(tap.at) && inClouds)
            onClouds.push_back(tap.releasedAtMs);
    }
    return onClouds;
}

} // namespace

// Clouds between two bases that show the result screen's buttons, short or as long as a slow search
// for an opponent makes them, with taps the game takes at once or late: the clouds are no base, so
// each base shown is read once and counted once, and no "next" is tapped on the clouds.
TEST_F(StateGameMatchingTest, CloudsThatShowTheButtonsAreNoBaseHoweverLongTheyLast)
{
    struct Case {
        bool slowSearch;
        std::int64_t inputLagMs;
    };
    const Case cases[] = {{false, 0}, {false, 400}, {true, 0}, {true, 400}};
    constexpr int kBases = 6;
    Settings().match.goldMatch = 300000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slowSearch ? "clouds of 20 s" : "clouds of 1.5 s") + ", taps " +
                     std::to_string(c.inputLagMs) + " ms late");
        std::vector<Base> bases;
        for (int i = 0; i < kBases; ++i)
            bases.push_back(HandMadeBase(9).Loot(20000 + 1000 * i, 30000 + 500 * i, 100 + i).Made());
        Start(Planned(bases).With([&c](GameModel& m) {
            m.buttonsOnClouds = true;
            m.slowSearch = c.slowSearch;
        }));
        std::vector<SShownBase> shown;
        JournalSearches(*game, shown);
        game->inputLagMs = c.inputLagMs;
        robot->trophies = kPlayerTrophies;
        Enter(eGameMatching);
        EXPECT_TRUE(PassUntil([&] { return robot->searchCount >= kBases || robot->currentState != eGameMatching; }));

        const std::vector<std::string> read = LootRead(LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG));
        EXPECT_EQ(robot->currentState, eGameMatching);
        EXPECT_EQ(read.size(), static_cast<std::size_t>(robot->searchCount)) << "a search counted for the clouds";
        EXPECT_LE(shown.size(), read.size() + 1) << "a base shown and passed over unread";
        EXPECT_EQ(read, LootOf(shown, read.size()));
        EXPECT_EQ(NextTapsOnClouds(game->Taps(), shown, game->Model().OpponentSearchMs()), std::vector<std::int64_t>{});
        EXPECT_FALSE(Logged(kNoResponse));
        EXPECT_FALSE(Logged(kFrozenLoot));
        StartOver();
    }
}

// A search the game no longer shows is left within seconds for the state of the screen shown, with a
// warning and no restart: a dialog clicked away sent the game to the village (as the search starts, or
// while it waits for a base), a dialog the robot does not know stays, the village is raided. The
// clouds between two bases are the search's own however long they last, until the white-screen
// time-out restarts the game.
TEST_F(StateGameMatchingTest, ASearchThatDoesNotShowIsLeftForTheStateOfTheScreenWithoutARestart)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        std::chrono::seconds giveUp;
        EGameState leavesFor;
        const char* seen; // none: no warning
        bool restarts;
    };
    const auto slowSearch = [](GameModel& m) { m.slowSearch = true; };
    const auto whiteScreen = [](GameModel& m) { m.whiteScreen = true; };
    const auto overSlowClouds = [&](const char* dialog) {
        return ScenarioFile().With(slowSearch).Leaves("clouds", 5000, dialog);
    };
    const Case cases[] = {
        {"a dialog as the search starts, clicked away", ScenarioFile().Leaves("clouds", 500, "rating"), 8s, eGameMain,
         "the village", false},
        {"a dialog in the clouds, clicked away", overSlowClouds("rating"), 12s, eGameMain, "the village", false},
        {"a dialog over the base, clicked away: home through the clouds", overSlowClouds("dialogoverbase"), 12s,
         eGameMain, "the village", false},
        {"a dialog the robot does not know", overSlowClouds("gems"), 12s, eUnknown, "a screen it does not know", false},
        {"an attack on the village", overSlowClouds("attacked"), 12s, eUnderAttack, "an attack on the village", false},
        {"clouds of 20 s, then a base", ScenarioFile().With(slowSearch), 30s, eGameCombat, nullptr, false},
        {"clouds that never clear", ScenarioFile().With(whiteScreen), 40s, eBSReady, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSearch(Planned({RichBase().Made()}, c.scenario));
        EXPECT_EQ(PassUntilLeaving(c.giveUp), c.leavesFor);
        const std::string warning =
            c.seen ? std::string("The search does not show but ") + c.seen + " does, leave the search." : "";
        EXPECT_EQ(LastLineStarting("The search does not show"), warning);
        EXPECT_EQ(Logged(kNoResponse), c.restarts);
        const std::vector<std::string> restartScreenshot = {"RestartCOC"};
        EXPECT_EQ(AbnormalScreenshots(), c.restarts ? restartScreenshot : std::vector<std::string>{});
        StartOver();
    }
}

// The game takes the search's start in its own time: frames asked for after the search button's tap
// may show the attack panel for seconds, and longer on a machine that keeps the robot waiting for a
// processor. The search waits for the game to leave the panel and reads the base that comes. A tap
// the game lost leaves the panel up for good: once the game had its time to take it, the search is
// left for the village the panel lies over.
TEST_F(StateGameMatchingTest, TheSearchWaitsForTheGameToTakeItsStart)
{
    struct Case {
        const char* name;
        std::int64_t inputLagMs;
        double starvedShare;
        bool tapLost;
    };
    const Case cases[] = {
        {"the game takes every tap 6 s late", 6000, 0, false},
        {"14 s late, the robot kept waiting for a processor half of the time", 14000, 0.5, false},
        {"the game loses the search button's tap", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFile scenario = Planned({RichBase().Made()});
        if (c.tapLost)
            scenario.Unanswered("attackpanel", "find_a_match");
        Start(scenario);
        game->inputLagMs = c.inputLagMs;
        clock.SetStarvedShare(c.starvedShare);
        robot->trophies = kPlayerTrophies;
        Enter(eGameMatching);
        ASSERT_EQ(robot->currentState, eGameMatching);
        const std::int64_t searchTapMs = robot->lastInputMs;
        const EGameState left = PassUntilLeaving(2min);

        const std::string warning = LastLineStarting("The search does not show");
        if (c.tapLost) {
            EXPECT_EQ(left, eGameMain);
            EXPECT_EQ(warning, "The search does not show but the village does, leave the search.");
            EXPECT_GE(static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds()) - searchTapMs,
                      ScreenAbsence::kTapTakenWithinMs);
        } else {
            EXPECT_EQ(left, eGameCombat);
            EXPECT_EQ(warning, "");
            EXPECT_EQ(LootRead(LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)),
                      std::vector<std::string>{"G: 400000, E: 350000, DE: 2000"});
        }
        clock.SetStarvedShare(0);
        StartOver();
    }
}

namespace {

// A copy of the data folder whose table lacks the sub-scene, as a table from before it was made.
void CopyDataWithout(const std::string& key, const std::filesystem::path& folder)
{
    std::filesystem::copy(QUILLFERN_DATA_DIR, folder, std::filesystem::copy_options::recursive);
    const std::filesystem::path tableFile = folder / "DataTable.json";
    Json::Value table;
    std::ifstream in(tableFile);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &table, nullptr));
    Json::Value& entries = table["SDataTable"]["matchSubSceneInfoes"]["mapMatchSubSceneInfo"];
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& entry : entries) {
        if (entry["first"].asString() != key)
            kept.append(entry);
    }
    ASSERT_EQ(kept.size() + 1, entries.size());
    entries = kept;
    std::ofstream(tableFile) << Json::writeString(Json::StreamWriterBuilder(), table);
}

} // namespace

// A loot figure the reader cannot make out on any screenshot: each base is passed over after a few
// looks, with a line that says so, rather than waited on until the game is restarted; clouds that show
// the result screen's buttons between the bases are not taken for one more such base. A data table from
// before the loot panel's gold icon (an older one from a server) says so once, and the search tells the
// bases by their result screen alone, as it did before the icon.
TEST_F(StateGameMatchingTest, ABaseWhoseLootStaysUnreadableIsPassedOverWithinSeconds)
{
    constexpr const char* kIcon = "available_loot_gold_icon";
    ScratchFolder olderData;
    ASSERT_NO_FATAL_FAILURE(CopyDataWithout(kIcon, olderData.Dir()));
    std::vector<Base> bases;
    for (int i = 0; i < 4; ++i)
        bases.push_back(HandMadeBase(9).Loot(400000, 30000 + 500 * i, 100 + i).Made());
    Settings().match.goldMatch = 300000;
    const struct {
        const char* name;
        bool buttonsOnClouds;
        bool withoutIcon;
    } cases[] = {{"plain clouds", false, false},
                 {"buttons on the clouds", true, false},
                 {"a table without the icon", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScopedDataFolder> useOlderData;
        if (c.withoutIcon)
            useOlderData.emplace(olderData.Dir().c_str());
        Start(Planned(bases, ScenarioFile().Without("matching", "available_loot_gold")).With([&](GameModel& m) {
            m.buttonsOnClouds = c.buttonsOnClouds;
        }));
        std::vector<SShownBase> shown;
        JournalSearches(*game, shown);
        robot->trophies = kPlayerTrophies;
        Enter(eGameMatching);
        ASSERT_TRUE(PassUntil([&] { return shown.size() == bases.size() || robot->currentState != eGameMatching; }));

        EXPECT_EQ(robot->currentState, eGameMatching);
        EXPECT_FALSE(Logged(kNoResponse));
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LT(shown[i].atMs - shown[i - 1].atMs, 5000) << "base " << i;
        const std::vector<std::string> warnings = LogLines("Logic", Tamsel::LOG_LEVEL_WARNING);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Can NOT read the available loot, skip this base."), 3);
        EXPECT_EQ(robot->searchCount, 3) << "each base passed over was paid for";
        EXPECT_EQ(robot->targetGold, 0);
        std::vector<std::string> aboutTheIcon;
        for (const Tamsel::SCapturedLogLine& line : log.Lines()) {
            if (line.level >= Tamsel::LOG_LEVEL_WARNING && line.message.find(kIcon) != std::string::npos)
                aboutTheIcon.push_back(line.message);
        }
        const std::vector<std::string> saidOnce = {"The data table has no available_loot_gold_icon: clouds that show the "
                                                   "search's buttons may be taken for a base."};
        EXPECT_EQ(aboutTheIcon, c.withoutIcon ? saidOnce : std::vector<std::string>{});
        StartOver();
    }
}

// After "next" the search waits for a frame that shows the game leaving the base passed over. A base
// that still shows, loot and all, on ten frames since the tap is taken for the next one: a base as rich
// as the last, shown without clouds between, is read once, and a game that keeps the base (the tap
// lost, the game frozen) is found out by the same loot read three times in a row, or, searching by the
// town hall alone, by the white-screen time-out. Bases alike with the clouds between come from a game
// that answered each tap.
TEST_F(StateGameMatchingTest, ABaseThatStillShowsAfterNextIsTakenForTheNextInTheEnd)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        bool byTownHall;
        std::vector<std::string> read;
        const char* restart; // none: the search goes on
        int basesAlike = 2;  // then two others
    };
    const std::string sameLoot = "G: 20000, E: 30000, DE: 100";
    const Base same = HandMadeBase(9).Loot(20000, 30000, 100).Made();
    const Base other = HandMadeBase(9).Loot(21000, 30000, 100).Made();
    const Case cases[] = {
        {"two bases alike without clouds between", ScenarioFile().Leaves("clouds", 0, "matching"), false,
         {sameLoot, sameLoot, "G: 21000, E: 30000, DE: 100"}, nullptr},
        {"three bases alike, the clouds between", ScenarioFile(), false, {sameLoot, sameLoot, sameLoot}, nullptr, 3},
        {"the game keeps the base", ScenarioFile().Unanswered("matching", "match_next"), false,
         {sameLoot, sameLoot, sameLoot}, kFrozenLoot},
        {"the game keeps the base, searching by the town hall", ScenarioFile().Unanswered("matching", "match_next"),
         true, {}, kNoResponse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().match.goldMatch = 300000;
        Settings().match.matchResource = !c.byTownHall;
        Settings().match.matchTownHallLevel = c.byTownHall;
        Settings().match.townHallLevel = 3; // up to 6
        Settings().sys.whiteScreenDelayTime = 10;
        std::vector<Base> bases(static_cast<std::size_t>(c.basesAlike), same);
        bases.insert(bases.end(), {other, other});
        StartSearch(Planned(bases, c.scenario));
        PassUntil([&] { return robot->currentState != eGameMatching || (!c.restart && robot->searchCount >= 3); },
                  2min);

        EXPECT_EQ(LootRead(LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)), c.read);
        EXPECT_EQ(robot->currentState == eGameMatching, c.restart == nullptr);
        EXPECT_EQ(Logged(kNoResponse), c.restart == kNoResponse);
        EXPECT_EQ(Logged(kFrozenLoot), c.restart == kFrozenLoot);
        StartOver();
        Settings() = {};
        JudgeByLootOnly(Settings());
    }
}

// The same base shown again after an attack on it began, or after the game was started anew, comes
// from a game that answered: it is attacked each time. Shown three times with nothing between, however
// often the search was entered, it is a game frozen on that base, and the game is restarted.
TEST_F(StateGameMatchingTest, TheSameLootIsAFrozenGameOnlyWithNoSignOfLifeBetween)
{
    struct Case {
        const char* name;
        std::set<EGameState> real;
        // From the search's choice of the attack until the game can show the village.
        std::function<void()> between;
        int attacksEnded;
        bool restartAtThirdLook;
    };
    const Case cases[] = {
        {"an attack began", {eGameMatching, eGameCombat},
         [this] { EXPECT_EQ(PassUntilLeaving(), eGameReturnToBase); }, 3, false},
        {"the game was started anew", {eGameMatching, eGameRestarting},
         [this] {
             game->Show("loading");
             Enter(eGameRestarting);
             EXPECT_EQ(PassUntilLeaving(), eGameMain);
         },
         0, false},
        {"nothing", {eGameMatching}, [] {}, 0, true},
    };
    // A poor base is attacked only to lose trophies: an attack that drops one unit and gives up.
    Settings().match.goldMatch = 300000;
    Settings().match.keepCupsBelow = true;
    Settings().match.cupsBelow = 1000;
    Settings().match.cupsBelowUpperBound = 199;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        real = c.real;
        Start(Planned({}));
        int attacksEnded = 0;
        game->Model().journal.SetSink([&attacksEnded](const std::string& line) {
            attacksEnded += line.find(" result ") != std::string::npos;
        });
        robot->trophies = kPlayerTrophies;
        for (int look = 1; look <= 3; ++look) {
            SCOPED_TRACE("look " + std::to_string(look));
            game->Model().search.planned = {PoorBase().Made()};
            game->Show("village");
            Enter(eGameMatching);
            const EGameState next = PassUntilLeaving();
            EXPECT_EQ(next == eGameCombat, !(c.restartAtThirdLook && look == 3));
            if (next != eGameCombat)
                break;
            c.between();
        }
        EXPECT_EQ(attacksEnded, c.attacksEnded);
        EXPECT_EQ(Logged(kFrozenLoot), c.restartAtThirdLook);
        StartOver();
    }
}

// A screen that goes during the settle (the clouds, a dialog over the panel) is no base: the base is
// judged on the screenshot the settle leaves, and read once it shows again.
TEST_F(StateGameMatchingTest, AResultScreenThatGoesDuringTheSettleIsNoBase)
{
    std::vector<Base> bases;
    for (int i = 0; i < 6; ++i)
        bases.push_back(HandMadeBase(9).Loot(20000 + 1000 * i, 30000, 100).Made());
    Settings().match.goldMatch = 300000;
    StartSearch(Planned(bases, ScenarioFile().Leaves("matching", 400, "clouds")));
    ASSERT_TRUE(PassUntil([&] { return robot->searchCount >= 4; }, std::chrono::minutes(2)));
    for (const std::string& line : LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG))
        EXPECT_FALSE(line.starts_with("Available loot(") && line.find("G: 0, E: 0, DE: 0") != std::string::npos) << line;
}

// The annotated screenshot of a matched base is logged as saved once it is; a save that fails is
// logged with its cause and leaves the attack no note of a file that is not there.
TEST_F(StateGameMatchingTest, TheScreenshotOfABaseIsLoggedAsSavedOnlyOnceItIs)
{
    const std::filesystem::path screenshots =
        std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) / "screenshots";
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "a file where the folder would be" : "saved");
        Settings().sys.screenshotMatch = true;
        if (blocked)
            std::ofstream(screenshots) << "not a folder";
        StartSearch(Planned({RichBase().Made()}));
        ASSERT_EQ(PassUntilLeaving(), eGameCombat);

        EXPECT_EQ(Logged("Screenshot saved."), !blocked);
        EXPECT_EQ(std::filesystem::exists(robot->targetNote.c_str()), !blocked);
        const std::vector<std::string> warnings = LogLines("Logic", Tamsel::LOG_LEVEL_WARNING);
        const auto failure = std::find_if(warnings.begin(), warnings.end(), [](const std::string& line) {
            return line.starts_with("Screenshot NOT saved: ");
        });
        ASSERT_EQ(failure != warnings.end(), blocked);
        if (blocked) {
            EXPECT_NE(failure->find("screenshots/matched/"), std::string::npos) << *failure;
            EXPECT_NE(failure->find("Not a directory"), std::string::npos) << *failure;
            EXPECT_TRUE(robot->targetNote.empty());
        }
        StartOver();
    }
}
