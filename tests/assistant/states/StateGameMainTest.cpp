#include "tests/assistant/states/VillageTestSupport.h"

namespace {

using namespace std::chrono_literals;

void SomeStores(GameModel& m)
{
    m.village.stores[Currency::eGold] = 1234567;
    m.village.stores[Currency::eDarkElixir] = 12345;
    m.village.trophies = 1432;
    m.village.builders = 2;
}

void InEnglish(GameModel& m)
{
    m.english = true;
}

// Collectors full to the brim that fill no further while a test runs.
void FullCollectors(GameModel& m)
{
    for (Standin::Game::Collector& c : m.village.collectors) {
        c.stored = c.capacity;
        c.perHour = 0;
    }
}

using StateGameMainTest = VillageTest;

// The first tick after a successful entry, by what the search and the raid left for the village.
TEST_F(StateGameMainTest, TheFirstTickCollectsAndTrainsOrGoesBackToTheSearch)
{
    struct Case {
        const char* name;
        bool matchCombat;
        SArmyFlags flags;
        EGameState next;
        std::vector<std::string> steps;
        SArmyFlags flagsAfter;
    };
    const Case cases[] = {
        {"a raid without the army", true, {false, true, false, true, true}, eGameMatching, {},
         {false, true, false, true, true}},
        {"searching off, army unused", false, {false, false, false, false, true}, eGameMain, {"1: train"},
         {false, false, false, false, true}},
        {"special units wanted, not queued", true, {true, true, false, true, false}, eGameMain,
         {"1: reconfigure the queues with the special units"}, {true, false, false, true, false}},
        {"a raid ended early", true, {true, false, true, false, true}, eGameMain,
         {"1: reconfigure the queues without the special units"}, {true, false, false, false, true}},
        {"queues as they should be", true, {true, false, false, true, true}, eGameMain,
         {"1: train, done when it is full"}, {true, false, false, true, true}},
    };
    Settings().trainningTroops = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().matchCombat = c.matchCombat;
        Start(ScenarioFile().With(HalfArmy));
        robot->armyFlags = c.flags;
        robot->featureBits = 0x7 | 0x10;
        Enter(eGameMain);
        Pass();
        EXPECT_EQ(robot->currentState, c.next);
        EXPECT_EQ(robot->featureBits, 0x10u) << "the boost and upgrade turns are taken first";
        EXPECT_EQ(Logged("Gathering resources..."), c.next == eGameMain);
        EXPECT_EQ(TrainingSteps(), c.steps);
        EXPECT_EQ(robot->armyFlags.queueSpecialOnEntry, c.flagsAfter.queueSpecialOnEntry);
        EXPECT_EQ(robot->armyFlags.restoreQueueOnEntry, c.flagsAfter.restoreQueueOnEntry);
        StartOver();
    }
}

TEST_F(StateGameMainTest, TheFirstTrainingFiringAndEveryTenthAfterItAreFullPasses)
{
    Settings().trainningTroops = true;
    Start(ScenarioFile().With(HalfArmy));
    robot->armyFlags.queueSpecialOnEntry = false;
    Enter(eGameMain);
    Pass();
    for (int firing = 2; firing <= 21; ++firing)
        TickAfter(20s);
    const std::vector<std::string> steps = TrainingSteps();
    ASSERT_EQ(steps.size(), 21u);
    for (int firing = 1; firing <= 21; ++firing) {
        const bool full = firing == 1 || firing == 11 || firing == 21;
        EXPECT_EQ(steps[firing - 1],
                  std::to_string(firing) + (full ? ": train" : ": look at the camp") + ", done when it is full");
    }
    EXPECT_EQ(robot->currentState, eGameMain);
}

TEST_F(StateGameMainTest, TheEntryReadsTheVillageAndChecksItsScreen)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        bool keyMapping;
        EGameState next;
        bool languageWarning;
        std::vector<std::string> screenshots;
        std::vector<cv::Point> clicks;
    };
    const Case cases[] = {
        {"the village", ScenarioFile(), true, eGameMain, false, {}, {}},
        {"the chat open", ScenarioFile().StartOn("chat"), true, eGameMain, false, {}, {CentreOf("chat_button_collap")}},
        {"no attack label", ScenarioFile().Without("village", "attack_label"), true, eGameMain, true, {"COCLanguage"},
         {}},
        {"the game in English", ScenarioFile().With(InEnglish), true, eUnknown, true, {"COCLanguage"}, {}},
        {"zoomed in", ScenarioFile().StartOn("village_near"), true, eGameMain, false, {}, {}},
        {"zoomed in without the key mapping", ScenarioFile().StartOn("village_near"), false, eBSRestarting, false,
         {"ZoomFails"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile(c.scenario).With(SomeStores));
        game->keyMappingInstalled = c.keyMapping;
        Enter(eGameMain);
        // A change the entry asks for takes effect at the end of the next pass.
        Pass();
        EXPECT_EQ(robot->currentState, c.next);
        EXPECT_EQ(Logged("COC language is NOT matched with the setting of Quillfern!"), c.languageWarning);
        EXPECT_EQ(AbnormalScreenshots(), c.screenshots);
        std::vector<cv::Point> clicks = Clicks();
        // The zoom check's clicks on a blank spot are not the entry's own.
        std::erase(clicks, kBlankPoint);
        EXPECT_EQ(clicks, c.clicks);
        if (c.next == eGameMain) {
            EXPECT_EQ(game->CurrentScreen(), "village");
            EXPECT_TRUE(robot->gameEnteredSinceBSStart);
            EXPECT_TRUE(Logged("Enter game successfully."));
            EXPECT_EQ(robot->gold, 1234567);
            EXPECT_EQ(robot->darkElixir, 12345);
            EXPECT_EQ(robot->trophies, 1432);
            EXPECT_EQ(robot->freeBuilders, 2);
        }
        StartOver();
    }
}

TEST_F(StateGameMainTest, UnreadableTrophiesCountAsNoneWithAScreenshot)
{
    Start(ScenarioFile().Without("village", "my_trophy_20150415"));
    robot->trophies = 1500;
    Enter(eGameMain);
    EXPECT_EQ(robot->trophies, 0);
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"Trophy"});
    EXPECT_EQ(robot->currentState, eGameMain) << "the entry goes on";
}

// Three entries in a row that miss the game's language restart the emulator; a tick of a good visit
// in between starts the count again.
TEST_F(StateGameMainTest, ALanguageMissedOnThreeEntriesInARowRestartsTheEmulator)
{
    Start(ScenarioFile().With(InEnglish));
    const auto useLanguage = [this](bool english) {
        game->Model().english = english;
        game->Model().Changed();
        PassFor(1s);
    };
    const auto enterAndLeave = [this] {
        Enter(eGameMain);
        if (robot->currentState == eGameMain)
            Pass();
        const EGameState next = robot->currentState;
        return next;
    };
    EXPECT_EQ(enterAndLeave(), eUnknown);
    EXPECT_EQ(enterAndLeave(), eUnknown);
    useLanguage(false);
    EXPECT_EQ(enterAndLeave(), eGameMain) << "a good visit with a tick";
    Enter(eUnknown);
    useLanguage(true);
    EXPECT_EQ(enterAndLeave(), eUnknown);
    EXPECT_EQ(enterAndLeave(), eUnknown);
    EXPECT_EQ(enterAndLeave(), eBSRestarting);
    EXPECT_EQ(enterAndLeave(), eUnknown) << "the count starts over after the restart";
}

// Equal storage readings mean a frozen emulator only when they follow one another.
TEST_F(StateGameMainTest, FiveEqualStorageReadingsInARowRestartTheEmulator)
{
    // The collectors produce nothing, so that only the test changes the stores.
    Start(ScenarioFile().With([](GameModel& m) {
        for (Standin::Game::Collector& c : m.village.collectors)
            c.perHour = 0;
    }));
    Enter(eGameMain);
    Pass();
    // Readings: the first differs from the zeros of a new state; then four equal ones (four in a
    // row), a different one, and equal ones again up to the fifth in a row.
    const std::int64_t extraGold[] = {0, 0, 0, 0, 0, 5433, 5433, 5433, 5433, 5433, 5433};
    const std::int64_t gold = game->Value("gold");
    int check = 0;
    for (const std::int64_t extra : extraGold) {
        ++check;
        SCOPED_TRACE(check);
        game->Model().village.stores[Currency::eGold] = gold + extra;
        game->Model().Changed();
        PassFor(1s);
        ASSERT_EQ(robot->currentState, eGameMain);
        TickAfter(180s);
    }
    EXPECT_EQ(robot->currentState, eBSRestarting);
    EXPECT_TRUE(Logged("BlueStacks abnormal, restart it..."));
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"StillInMain"});
}

TEST_F(StateGameMainTest, JoinRequestsAreAnsweredAsThePlayerChose)
{
    // The chat's first request, its deny button where the chat puts it.
    const cv::Point deny = CentreAt("join_clan_deny", {120, 80});
    const cv::Point accept = deny + cv::Point(100, 0);
    const Standin::Game::ChatRequest named{{"join_clan_quillfern"}, true};
    const Standin::Game::ChatRequest unnamed{{}, true};
    const Standin::Game::ChatRequest troops{{"donate_archer"}};
    struct Case {
        std::int32_t handleType;
        Standin::Game::ChatRequest request;
        cv::Point click;
        const char* line;
    };
    const Case cases[] = {
        {0, named, deny, "Deny all join clan requests"},
        {1, unnamed, accept, "Accept all join clan requests"},
        {2, named, accept, "Accept join clan request with 'Quillfern'"},
        {2, unnamed, deny, "Deny join clan request without 'Quillfern'"},
        {7, unnamed, deny, "Deny join clan request without 'Quillfern'"},
        {1, troops, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handleType) + " " + (c.request.topics.empty() ? "" : c.request.topics.front()));
        Settings().donate.handleType = c.handleType;
        Start(ScenarioFile().StartOn("chat").With([&](GameModel& m) { m.chat.requests = {c.request}; }));
        Village()._HandleJoinClanRequest(*robot);
        Pass();
        if (c.line) {
            EXPECT_EQ(Clicks(), std::vector<cv::Point>{c.click});
            EXPECT_TRUE(Logged(c.line));
            EXPECT_TRUE(game->Model().chat.requests.empty()) << "the game took the answer";
        } else {
            EXPECT_TRUE(Clicks().empty()) << "no join request, nothing to answer";
        }
        StartOver();
    }
}

TEST_F(StateGameMainTest, ReinforcementsAreAskedForOnlyWhenThePlayerWantsThem)
{
    Start(ScenarioFile().StartOn("training"));
    Village()._HandleRequireReinforce(*robot);
    Pass();
    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{CentreOf("require_reinforce"), {485, 215}}));
    EXPECT_TRUE(Logged("Try to require reinforcement..."));
    EXPECT_GE(game->Model().army.castleFillsAtMs, 0) << "the clan was asked";

    game->ForgetInput();
    Settings().autoRequireReinforce = false;
    CopySettings();
    Village()._HandleRequireReinforce(*robot);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_TRUE(Logged("Do NOT require reinforcement..."));
}

TEST_F(StateGameMainTest, TheFifthTrainingPanelThatDoesNotOpenRestartsTheEmulator)
{
    Start(ScenarioFile());
    Enter(eGameMain);
    for (int failure = 1; failure <= 4; ++failure)
        Village()._HandleTrainAbnormal(*robot);
    EXPECT_EQ(Clicks(), std::vector<cv::Point>(4, kBlankPoint));
    EXPECT_EQ(robot->pendingState, eStateMax);
    Village()._HandleTrainAbnormal(*robot);
    EXPECT_EQ(Clicks().size(), 4u);
    EXPECT_EQ(robot->pendingState, eBSRestarting);
    EXPECT_EQ(AbnormalScreenshots(), std::vector<std::string>{"TrainAbnormal"});
}

TEST_F(StateGameMainTest, EveryCollectableOnTheVillageIsTapped)
{
    Start(ScenarioFile().With(FullCollectors));
    const std::int64_t gold = game->Value("gold");
    const std::int64_t elixir = game->Value("elixir");
    Village()._HandleGather(*robot);
    Pass();
    EXPECT_EQ(Clicks().size(), game->Model().village.collectors.size());
    for (const Standin::Game::Collector& c : game->Model().village.collectors)
        EXPECT_EQ(c.stored, 0);
    EXPECT_EQ(game->Value("gold"), gold + 2 * 400000);
    EXPECT_EQ(game->Value("elixir"), elixir + 2 * 400000);

    game->ForgetInput();
    FullCollectors(game->Model());
    game->Model().Changed();
    Settings().autoGather = false;
    CopySettings();
    Village()._HandleGather(*robot);
    EXPECT_TRUE(Clicks().empty());
}

// A stop in the middle of a routine: the waits return at once, and the routine and the tick end
// instead of clicking on at full speed on a stale screenshot.
TEST_F(StateGameMainTest, AStopInTheMiddleOfARoutineEndsItAtItsNextWait)
{
    Start(ScenarioFile().With(FullCollectors));
    Enter(eGameMain);
    app.onUpdateNetwork = [this] {
        if (robot->thinking && Clicks().size() == 1)
            robot->StopThinking();
    };
    Pass();
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_TRUE(TrainingSteps().empty()) << "the tick ended with the routine";
    app.onUpdateNetwork = nullptr;
    Pass();
    EXPECT_EQ(robot->currentState, eIdle);
}

} // namespace
