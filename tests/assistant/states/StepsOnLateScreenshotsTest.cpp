#include "tests/assistant/states/VillageTestSupport.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/states/StateSteps.h"

#include <algorithm>
#include <functional>

namespace {

// The training panel's points, from the centre of its identifying mark where the game draws it.
const cv::Point kTrainingOrigin(140, 482);
const cv::Point kTrainingArrow = kTrainingOrigin + cv::Point(570, -215);
const cv::Point kTrainingClose = kTrainingOrigin + cv::Point(535, -405);
const cv::Point kBalloonSlot = kTrainingOrigin + cv::Point(65, -100);

// Screenshots that come this long after they were asked for: the one a step holds when its pause and
// the robot's usual wait for a later one have passed was asked for before its tap.
constexpr std::int64_t kLateMs = 8000;
// Screenshots that never come: the hook's own time-outs count them.
constexpr std::int64_t kNeverMs = 3'600'000;
// A game that takes a tap this long after it came: the screenshots asked for after the tap show the
// screen before it for longer than the step's pause.
constexpr std::int64_t kTapTakenLateMs = 2000;
// On a machine that keeps the robot waiting for a processor this share of the time, the game takes a
// tap this long after it came: longer than the step looks for what a tap brings on a machine that
// lets the robot run.
constexpr double kStarvedShare = 0.75;
constexpr std::int64_t kTapTakenLateOnABusyMachineMs = 8000;

// What keeps a step from seeing at once what its tap did.
enum class EDelay { eLateScreenshots, eNoScreenshots, eTapTakenLate, eTapTakenLateOnABusyMachine };

// The village and the search, real, with every routine a row taps in switched on.
class StepsOnLateScreenshotsTest : public VillageTest {
protected:
    StepsOnLateScreenshotsTest()
    {
        real.insert(eGameMatching);
        Ravelin::SCOCSettings& s = Settings();
        s.trainningTroops = true;
        s.autoRequireReinforce = false;
        s.training.trainingInfoes[0].restUnit = 6; // balloons, five clicks
        Ravelin::SDonateInfo archers;
        archers.troop = Ravelin::eArcher;
        archers.provide = true;
        s.donate.donateSetting = {archers};
        s.upgrade.autoUpgradeBuildings = true;
        const cv::Point defence = GameGridToScreen(Standin::Game::Village::Starting().buildings[kGoldDefence].cell);
        s.pickBuildings[7] = {defence.x, defence.y};
        s.training.enableBoostAllSame = false;
    }

    const Standin::Game::Building& GameBuilding(std::size_t index) { return game->Model().village.buildings[index]; }
    cv::Point BuildingPoint(std::size_t index) { return GameGridToScreen(GameBuilding(index).cell); }
};

// A step that taps and then looks judges a screenshot taken after its tap: one from before it, still
// coming in after the step's pause, is waited past, with a warning, and the step does on the later
// one what it does on a screenshot at once. A screenshot that never comes is no failure of the game:
// nothing is judged, and the hook's own failure counting restarts the emulator. A step that looks for
// what its tap should bring looks again at the screenshots after it while a game that takes the tap
// late still shows the screen before it, the longer the more the machine keeps the robot waiting for a
// processor.
TEST_F(StepsOnLateScreenshotsTest, AStepJudgesWhatItsTapDidOnAScreenshotTakenAfterIt)
{
    struct Case {
        const char* name;
        ScenarioFile scenario;
        // Runs the step; whether the game shows afterwards that the step did what it should.
        std::function<bool()> step;
        // What the step logs when it judges a screenshot from before its tap; none: nothing.
        const char* failure;
        // Whether the step looks for what its tap should bring, and so waits for a game that takes
        // the tap late.
        bool waitsForTheTap = false;
    };
    const auto fullCollectors = [](GameModel& m) {
        for (Standin::Game::Collector& c : m.village.collectors) {
            c.stored = c.capacity;
            c.perHour = 0;
        }
    };
    const auto shieldUp = [](GameModel& m) {
        m.shield = true;
        m.village.trophies = 1200;
    };
    const Case cases[] = {
        {"opening the training panel, four failures counted before", ScenarioFile(),
         [&] {
             for (int failure = 1; failure <= 4; ++failure)
                 Village()._HandleTrainAbnormal(*robot);
             const bool ready = Village()._HandleTraining(*robot, true, true);
             // The panel's close, the step's last tap, is the game's to take yet.
             clock.Advance(std::chrono::milliseconds(game->inputLagMs));
             game->Update();
             return ready && game->CurrentScreen() == "village";
         },
         "Open Training Panel failed!", true},
        {"the training panel's pages", ScenarioFile().With(HalfArmy),
         [&] {
             Village()._HandleTraining(*robot, true, false);
             std::vector<cv::Point> taps = {CentreOf("train_ui_button"), kTrainingArrow};
             taps.insert(taps.end(), 5, kBalloonSlot);
             taps.insert(taps.end(), 7, kTrainingArrow);
             taps.push_back(kTrainingClose);
             return Clicks() == taps;
         },
         "Open Training Panel failed!"},
        {"the chat and the donate window", ScenarioFile().With(ArcherRequest),
         [&] {
             Village()._HandleDonate(*robot);
             // Members keep asking while the run waits: the request is served, and perhaps others.
             return game->Model().army.troops["archer"] <= 75 && game->CurrentScreen() == "village";
         },
         nullptr},
        {"collecting after the training panel's close", ScenarioFile().StartOn("training").With(fullCollectors),
         [&] {
             robot->Click(kTrainingClose, 1, kClickPauseMs);
             Village()._HandleGather(*robot);
             const auto& collectors = game->Model().village.collectors;
             return std::all_of(collectors.begin(), collectors.end(), [](const auto& c) { return c.stored == 0; });
         },
         nullptr},
        {"a building's upgrade menu and dialog", ScenarioFile(),
         [&] {
             const int level = GameBuilding(kGoldDefence).level;
             Village()._HandleUpgradeBuildings(*robot);
             // The dialog's confirm, the step's last tap, may be the game's to take yet.
             clock.Advance(std::chrono::milliseconds(game->inputLagMs));
             game->Update();
             return GameBuilding(kGoldDefence).level == level + 1;
         },
         "Can NOT upgrade this building...", true},
        {"a boost and its gem dialog", ScenarioFile(),
         [&] {
             Village()._CheckAndBoostOneBuilding(*robot, BuildingPoint(kFirstBarracks), false);
             return GameBuilding(kFirstBarracks).boostedUntilMs > game->Model().Now();
         },
         "Can NOT boost this building..."},
        {"the village's checks after its return home", ScenarioFile().StartOn("attackended"),
         [&] {
             robot->Click(CentreOf("under_attack_backhome"), 1, kClickPauseMs);
             Enter(eGameMain);
             return robot->pendingState == eStateMax;
         },
         "COC language is NOT matched"},
        {"breaking the shield to search", ScenarioFile().With(shieldUp),
         [&] {
             robot->trophies = 1200;
             Enter(eGameMatching);
             return Logged("Break the shield.");
         },
         "Can NOT find a match now..."},
    };
    const std::pair<EDelay, const char*> delays[] = {
        {EDelay::eLateScreenshots, "late screenshots"},
        {EDelay::eNoScreenshots, "no screenshots"},
        {EDelay::eTapTakenLate, "the tap taken late"},
        {EDelay::eTapTakenLateOnABusyMachine, "the tap taken later on a busy machine"}};
    for (const Case& c : cases) {
        for (const auto& [delay, delayName] : delays) {
            const bool tapTakenLate = delay == EDelay::eTapTakenLate || delay == EDelay::eTapTakenLateOnABusyMachine;
            if (tapTakenLate && !c.waitsForTheTap)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + delayName);
            Start(c.scenario);
            game->frameLagMs = delay == EDelay::eLateScreenshots ? kLateMs : delay == EDelay::eNoScreenshots ? kNeverMs : 0;
            game->inputLagMs = delay == EDelay::eTapTakenLate                 ? kTapTakenLateMs
                               : delay == EDelay::eTapTakenLateOnABusyMachine ? kTapTakenLateOnABusyMachineMs
                                                                              : 0;
            clock.SetStarvedShare(delay == EDelay::eTapTakenLateOnABusyMachine ? kStarvedShare : 0);
            const bool done = c.step();
            if (delay == EDelay::eNoScreenshots) {
                EXPECT_TRUE(Logged("Screenshot failed 6 times in a row! Restart BlueStacks..."));
            } else {
                EXPECT_TRUE(done);
                EXPECT_EQ(Logged("no screenshot taken after the input within 3000 ms, waiting for one"),
                          delay == EDelay::eLateScreenshots);
            }
            if (c.failure) {
                EXPECT_FALSE(Logged(c.failure)) << c.failure;
            }
            EXPECT_FALSE(Logged("BlueStacks abnormal, restart it..."));
            EXPECT_TRUE(AbnormalScreenshots().empty());
            clock.SetStarvedShare(0);
            StartOver();
        }
    }
}

} // namespace
