#include "tests/assistant/states/StateGameMatchingSupport.h"

#include <algorithm>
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
        if (c.next == eGameReturnToBase)
            EXPECT_EQ(game->CurrentScreen(), "returning");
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

// With every frame coming late, or the game acting on every tap late (the frames captured meanwhile
// still show the base the "next" was tapped on), each base the game shows is read once, with its own
// loot, and none is left unread.
TEST_F(StateGameMatchingTest, OnLaggingFramesOrInputEveryBaseShownIsReadExactlyOnce)
{
    struct Case {
        const char* name;
        std::int64_t frameLagMs;
        std::int64_t inputLagMs;
    };
    const Case cases[] = {
        {"frames 400 ms late", 400, 0},
        {"taps taken 700 ms late: the base left still shows after the tap", 0, 700},
        {"frames and taps late: the clouds come during the settle", 200, 600},
        {"frames and taps 400 ms late", 400, 400},
    };
    constexpr int kBases = 22;
    std::vector<Base> bases;
    for (int i = 0; i < kBases; ++i)
        bases.push_back(HandMadeBase(9).Loot(20000 + 1000 * i, 30000 + 500 * i, 100 + i).Made());
    Settings().match.goldMatch = 300000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        Start(Planned(bases));
        game->Model().journal.SetSink([&shown](const std::string& line) {
            std::istringstream words(line);
            std::string at, event, gold, elixir, darkElixir;
            if (words >> at >> event >> gold >> elixir >> darkElixir && event == "search")
                shown.push_back("G: " + gold + ", E: " + elixir + ", DE: " + darkElixir);
        });
        game->frameLagMs = c.frameLagMs;
        game->inputLagMs = c.inputLagMs;
        robot->trophies = kPlayerTrophies;
        Enter(eGameMatching);
        EXPECT_TRUE(PassUntil([&] { return robot->searchCount >= kBases - 1; }));

        std::vector<std::string> read;
        for (const std::string& line : LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)) {
            // "Available loot(N), G: ..., E: ..., DE: ...", then the base's activity when it was judged.
            if (line.starts_with("Available loot(")) {
                const std::size_t from = line.find("G: ");
                read.push_back(line.substr(from, line.find(',', line.find("DE: ")) - from));
            }
        }
        EXPECT_EQ(read.size(), static_cast<std::size_t>(robot->searchCount));
        EXPECT_LE(shown.size(), read.size() + 1) << "a base shown and passed over unread";
        const auto readable = static_cast<std::ptrdiff_t>(std::min(shown.size(), read.size()));
        EXPECT_EQ(read, std::vector<std::string>(shown.begin(), shown.begin() + readable));
        EXPECT_FALSE(Logged("Available loots are same for three times continuously, restart COC task..."));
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
