// The search's entry and its tick: opening the search, waiting for each base, judging it and
// attacking it, passing over it or ending the search, and the annotated screenshot of the base.
#include "assistant/states/StateGameMatching.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/Robot.h"
#include "assistant/robot/TimeStamp.h"
#include "assistant/states/LootPanel.h"
#include "assistant/states/MatchingRules.h"
#include "assistant/states/StateSteps.h"
#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace MatchingRules;

namespace {

constexpr std::int32_t kTickMs = 500;
constexpr std::int32_t kTicksPerSecond = 1000 / kTickMs;
// One "Waiting match result..." line every five seconds.
constexpr std::int32_t kTicksPerWaitingLine = 10;

constexpr std::int32_t kChatClosedBeforeSearchMs = 1000;
constexpr std::int32_t kPanelSettleMs = 1500;
constexpr std::int32_t kFurtherLooksForSearchButton = 10;
constexpr std::int32_t kAfterShieldConfirmedMs = 300;
constexpr const char* kStarting = "Starting a search";
constexpr std::int32_t kResultSettleMs = 200;
constexpr std::int32_t kAfterNextMs = 200;
// Frames taken after "next" that show the base passed over still, loot and all, before the search
// takes it for the next base, and the unstarved time after the tap the last of them must have been
// asked for: with screenshots 300 ms apart, three seconds, beyond the lag of any tap on a machine that
// lets the robot run. It is then a base as rich as the last, shown without a frame of the clouds
// between, or the same base of a game that lost the tap or froze: read again, its loot counts towards
// a frozen game, and the white-screen time-out goes on counting.
constexpr std::int32_t kFramesBeforeBasePassedOverCounts = 10;
constexpr std::int64_t kBasePassedOverCountsMs = 3000;

// The attack panel's close button, and the shield dialog's confirm button from its text.
const cv::Point kPanelCloseButton(765, 28);
const cv::Point kShieldConfirmFromText(90, 145);

constexpr std::int32_t kDefaultSearchCost = 100;
constexpr std::int32_t kSearchCostBelowZero = 10;
constexpr std::int32_t kMostSearchCost = 1000;

// The annotation of a saved base: Hershey faces, colours as red, green, blue.
constexpr int kPlainFace = 1;
constexpr int kDuplexFace = 2;
constexpr int kLineType = 8;
const cv::Vec3i kRed(255, 0, 0);
const cv::Vec3i kYellow(255, 255, 0);
const cv::Vec3i kBlue(0, 0, 255);
constexpr int kTownHallCircleRadius = 35;
constexpr const char* kCredit = "By: Quillfern";
constexpr const char* kMatchedFolder = "./screenshots/matched/";
constexpr const char* kPassedFolder = "./screenshots/passed/";

std::int32_t SearchCostFromText(const Tamsel::String& text)
{
    std::int32_t cost = kDefaultSearchCost;
    ReadLeadingNumber(text, cost);
    if (cost < 0)
        return kSearchCostBelowZero;
    return std::min(cost, kMostSearchCost);
}

void DrawLine(GameScene& scene, const std::string& text, const cv::Point& at, const cv::Vec3i& colour,
              int face = kPlainFace)
{
    scene.DrawText(text.c_str(), at, colour[0], colour[1], colour[2], face, 1.0, 1, kLineType);
}

// The result screen's buttons, with the next button's hits.
bool IsResultPanelShown(Robot& robot, SRectList& nextButton)
{
    return robot.IsSubSceneMatched("combat_abort") && robot._IsSubSceneMatched("match_next", nextButton);
}

std::string Thousands(std::int32_t value)
{
    return std::to_string(value / 1000) + "K";
}

} // namespace

StateGameMatching::StateGameMatching() = default;

StateGameMatching::~StateGameMatching() = default;

void StateGameMatching::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    robot.restartGameCount = 0;
    robot.matchingInterrupted = false;

    if (!AwaitFrameAfterInput(robot, kStarting))
        return;
    cv::Point chatCollapse;
    if (FirstHitCentre(robot, "chat_button_collap", chatCollapse) &&
        (!ClickAndCarryOn(robot, chatCollapse, 1, kClickPauseMs) ||
         !WaitAndLook(robot, kChatClosedBeforeSearchMs, "Closing the chat")))
        return;
    if (!robot.CheckZoomedOK(kZoomTries)) {
        // A check cut short by a stop or another change failed for that reason alone.
        if (robot.IsWorking())
            robot.RequestChangeState(eBSRestarting);
        return;
    }
    if (!AwaitFrameAfterInput(robot, kStarting))
        return;
    ReadLeadingNumber(robot.Recognition("my_gold", true), robot.gold);

    robot.ClickMatchSubScene("start_match", true);
    if (!WaitAndLook(robot, kPanelSettleMs, kStarting))
        return;
    SRectList searchButton;
    for (std::int32_t look = 0; !robot._IsSubSceneMatched("find_a_match", searchButton); ++look) {
        if (look == kFurtherLooksForSearchButton) {
            // A raid on the village, or the emulator's launcher, took the panel's place: that screen's
            // state deals with it, where closing a panel that is not there and waiting for the village
            // ends in a restart of the game. The panel lies over the village and leaves its buttons in
            // sight, so a screen judged the village's is the panel's and goes on as before.
            if (LeaveForAnotherStatesScreen(robot, eGameMain, "The search button", "the search's start"))
                return;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT find a match now...");
            robot.SaveAbnormalScreenshot("MatchStartFails");
            robot.Click(kPanelCloseButton, 1, kClickPauseMs);
            robot.RequestChangeState(eGameReturnToBase);
            return;
        }
        if (!WaitAndLook(robot, kPanelSettleMs, kStarting))
            return;
    }
    if (!_StartSearch(robot, searchButton.front()))
        return;

    _tickTimer.Start(kTickMs, true, false);
    _searchWatch.Begin(_SearchStartShows);
    _waitTicks = 0;
    _leavingBase = false;
    _unreadableLootFrames = 0;
    _DescribeConditions(robot);
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, _conditionsText);
    _lastWasTrophyDrop = robot.matchKind == kKeepTrophiesLow;
    robot.matchKind = 0;
    robot.targetGold = robot.targetElixir = robot.targetDarkElixir = 0;
    _discount = 1.0f;
    _searchCount = 0;
    robot.targetActivity = kNotJudged;
}

bool StateGameMatching::_StartSearch(Robot& robot, const SRect& searchButton)
{
    const auto endSearch = [&robot](const char* warning, const char* screenshot) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, warning);
        if (screenshot)
            robot.SaveAbnormalScreenshot(screenshot);
        robot.Click(kPanelCloseButton, 1, kClickPauseMs);
        robot.armyFlags.armyUsed = true;
        robot.RequestChangeState(eGameReturnToBase);
        return false;
    };
    if (!AnyKindApplies(robot.settings, robot.trophies))
        return endSearch("Can NOT start match! Check your match conditions.", nullptr);
    _searchCost = SearchCostFromText(robot.Recognition("one_match_cost", true));
    if (robot.gold < _searchCost)
        return endSearch("Not enough Gold to find an opponent...", "MatchFailsLowGold");
    if (!ClickAndCarryOn(robot, searchButton.Center(), 1, kClickPauseMs) || !WaitAndLook(robot, kPanelSettleMs, kStarting))
        return false;
    cv::Point shield;
    if (FirstHitCentre(robot, "shield_is_active", shield)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Break the shield.");
        if (!ClickAndCarryOn(robot, shield + kShieldConfirmFromText, 1, kClickPauseMs) ||
            !WaitAndCarryOn(robot, kAfterShieldConfirmedMs))
            return false;
    }
    return true;
}

void StateGameMatching::OnLeave(Robot&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    _tickTimer.elapsed = 0;
    _searchWatch.End();
}

void StateGameMatching::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_tickTimer.Update(elapsedMs))
        return;
    robot.targetNote.clear();
    SRectList nextButton;
    if (_LookForBase(robot, nextButton) == EBaseShown::eNone) {
        _WaitForResult(robot);
        return;
    }
    if (!WaitAndCarryOn(robot, kResultSettleMs))
        return;
    // The base is judged on the screenshot the settle leaves: one that no longer shows it (the clouds,
    // a dialog over the panel) would offer no loot.
    const EBaseShown shown = _LookForBase(robot, nextButton);
    if (shown == EBaseShown::eNone) {
        _WaitForResult(robot);
        return;
    }
    ++_searchCount;
    _DescribeConditions(robot);
    ++robot.searchCount;
    robot.searchGoldSpent += _searchCost;

    _StartNewBase(robot);
    const Ravelin::SCOCSettings& settings = robot.settings;
    const bool keepCopy = settings.sys.screenshotMatch || settings.sys.screenshotDefenseSkipped || robot.screenshotPassed;
    _sceneCopy = keepCopy && robot.scene ? robot.scene->Clone() : nullptr;

    EDrawnKind drawn = EDrawnKind::eResources;
    cv::Point townHall(0, 0);
    bool matched = false;
    if (shown == EBaseShown::eLootUnreadable) {
        // Judged on a figure that cannot be read, it would offer none, or the last base's.
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT read the available loot, skip this base.");
        robot.targetGold = robot.targetElixir = robot.targetDarkElixir = 0;
    } else {
        const Ravelin::SSetting_match& m = settings.match;
        if ((m.matchTownHallLevel && m.trophiesTHLevel != 0) || (m.matchTownHallOutside && m.trophiesETH != 0)) {
            _RecogLootTrophies(robot);
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                       "Available loot(" << _searchCount << "), Trophies: " << robot.targetTrophies);
        }
        matched = _EvaluateBase(robot, drawn, townHall);
    }
    Tamsel::String weights;
    // An evaluation that restarted the game (the same loot over and over) decides nothing more.
    if (!robot.IsWorking() || _Decide(robot, matched, nextButton.front(), weights))
        _SaveScreenshot(robot, matched, drawn, townHall, weights);
    _sceneCopy.reset();
}

bool StateGameMatching::_IsLootPanelShown(Robot& robot)
{
    constexpr const char* kLootPanelIcon = "available_loot_gold_icon";
    if (robot.HasSubScene(kLootPanelIcon))
        return robot.IsSubSceneMatched(kLootPanelIcon);
    if (!_lootPanelIconMissingSaid) {
        _lootPanelIconMissingSaid = true;
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING,
                     "The data table has no " << kLootPanelIcon
                                              << ": clouds that show the search's buttons may be taken for a base.");
    }
    return true;
}

StateGameMatching::EBaseShown StateGameMatching::_LookForBase(Robot& robot, SRectList& nextButton)
{
    // A screenshot from before the last input shows the base already left.
    if (!robot.IsFrameAfterInput() || _leavingBase || !IsResultPanelShown(robot, nextButton)) {
        _unreadableLootFrames = 0;
        return EBaseShown::eNone;
    }
    if (ReadLootPanel(robot).AllRead()) {
        _unreadableLootFrames = 0;
        return EBaseShown::eLootRead;
    }
    if (!_IsLootPanelShown(robot)) {
        _unreadableLootFrames = 0;
        return EBaseShown::eNone;
    }
    // A figure may be caught mid-drawing: it is unreadable for good only when it stays so on several
    // screenshots.
    if (robot.frameStamp.sequence != _lastUnreadableLootFrame) {
        _lastUnreadableLootFrame = robot.frameStamp.sequence;
        ++_unreadableLootFrames;
    }
    return _unreadableLootFrames < kFrozenLootReadings ? EBaseShown::eNone : EBaseShown::eLootUnreadable;
}

void StateGameMatching::OnFrame(Robot& robot)
{
    if (_searchWatch.IsGone(robot, _SearchShows)) {
        LeaveForTheScreenShown(robot, "The search", "the search");
        return;
    }
    if (!_leavingBase || !robot.IsFrameAfterInput())
        return;
    SRectList nextButton;
    if (IsResultPanelShown(robot, nextButton) && ReadLootPanel(robot) == _passedOverLoot) {
        if (++_framesOfBasePassedOver < kFramesBeforeBasePassedOverCounts ||
            robot.frameStamp.capturedAtUnstarvedMs < robot.lastInputUnstarvedMs + kBasePassedOverCountsMs)
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "The base passed over still shows, take it for the next one.");
    } else {
        // The game has moved on: the white-screen time-out counts from here, and the game answered,
        // so the next base's loot says nothing of a game frozen on the last.
        _waitTicks = 0;
        _lastLoot.reset();
    }
    _leavingBase = false;
}

void StateGameMatching::_StartNewBase(Robot& robot)
{
    _resultText.str({});
    _skipText.clear();
    robot.combatMap.buildings.clear();
    _collectorsRecognised = _darkStorageJudged = _defenseJudged = false;
}

bool StateGameMatching::_Decide(Robot& robot, bool matched, const SRect& nextButton, Tamsel::String& weights)
{
    const Ravelin::SCOCSettings& settings = robot.settings;
    if (matched && settings.matchCombat) {
        _RecogResourceBuildings(robot);
        weights = robot.combatMap.CalculateDeployPointGroupsWeight(robot, _sceneCopy.get(),
                                                                   robot.targetActivity == kInactive);
        robot.RequestChangeState(eGameCombat);
        return true;
    }
    if (matched && settings.matchOnly) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Stop the Robot, wait human operate.");
        const std::uint32_t kind = robot.matchKind;
        const char* sound = (kind & kResources) != 0        ? "find_sheep"
                            : (kind & kTownHallLevel) != 0 ? "find_town_hall"
                                                                : "find_town_hall_outside";
        robot.SoundAlert(sound, false);
        robot.StopThinking();
        return true;
    }
    // A base that meets the conditions but is neither attacked nor waited on is passed over like
    // any other: judged again on every tick, it would be counted and paid for each time.
    return _PassOver(robot, nextButton);
}

void StateGameMatching::_WaitForResult(Robot& robot)
{
    ++_waitTicks;
    // A delay of 0 or less would restart the game on the first tick without a base.
    const std::int64_t delaySeconds = std::max(robot.settings.sys.whiteScreenDelayTime, 1);
    if (_waitTicks >= kTicksPerSecond * delaySeconds) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "No response during matching, try to restart COC task...");
        robot.matchingInterrupted = true;
        robot.armyFlags.specialUnitsWanted = false;
        _RestartGame(robot, true);
        return;
    }
    if (_waitTicks % kTicksPerWaitingLine == 0)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting match result..." << _waitTicks / kTicksPerSecond);
}

void StateGameMatching::_RestartGame(Robot& robot, bool saveScreenshot)
{
    _searchWatch.End();
    robot._RestartCOC(saveScreenshot);
}

bool StateGameMatching::_EvaluateBase(Robot& robot, EDrawnKind& drawn, cv::Point& townHall)
{
    const Ravelin::SSetting_match& m = robot.settings.match;
    bool matched = false;
    const auto townHallMatched = [&](EDrawnKind kind) {
        matched = true;
        drawn = kind;
        std::int32_t level = 0;
        SSize point;
        robot.combatMap.FindTownHall(level, point);
        townHall = {point.width, point.height};
        return level;
    };
    if (_MatchResources(robot)) {
        matched = true;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Resource matched");
        _resultText << ", Res matched";
        robot.matchKind |= kResources;
        if (!m.matchTownHallLevel && !m.matchTownHallOutside)
            _RecogTownHall(robot);
    } else if (_MatchTownHallLevel(robot)) {
        const std::int32_t level = townHallMatched(EDrawnKind::eTownHallLevel);
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "Town Hall Level=" << level << " matched");
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Hall Level matched");
        _resultText << ", TH=" << level << " matched";
        robot.matchKind |= kTownHallLevel;
    }
    if (_MatchTownHallOutside(robot)) {
        townHallMatched(EDrawnKind::eTownHallOutside);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "External Hall matched");
        _resultText << ", ETH matched";
        robot.matchKind |= kTownHallOutside;
    }
    return matched;
}

bool StateGameMatching::_PassOver(Robot& robot, const SRect& nextButton)
{
    const Ravelin::SCOCSettings& settings = robot.settings;
    const Ravelin::SSetting_match& m = settings.match;
    const std::int32_t trophies = robot.trophies;
    const auto endSearch = [&robot](bool armyUsed) {
        robot.ClickMatchSubScene("combat_abort", true);
        robot.armyFlags.armyUsed = armyUsed;
        robot.RequestChangeState(eGameReturnToBase);
    };
    if (m.keepCupsBelow && settings.matchCombat &&
        trophies > m.cupsBelow + (_lastWasTrophyDrop ? 0 : m.cupsBelowUpperBound)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
                   (_lastWasTrophyDrop ? "Continue keep" : "Keep")
                       << " Trophies lower around: " << m.cupsBelow << ", my trophies: " << trophies);
        robot.matchKind |= kKeepTrophiesLow;
        robot.RequestChangeState(eGameCombat);
        return true;
    }
    if (!AnyKindApplies(settings, trophies)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT continue search! Check your match conditions.");
        endSearch(true);
        return false;
    }
    if (settings.noMatch) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Match canceled.");
        endSearch(true);
        return true;
    }
    if (m.restartCOC && _searchCount > m.tooManyMatches) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Have searched too many times!");
        if (m.atTooManySearches) {
            robot.armyFlags.specialUnitsWanted = false;
            _RestartGame(robot, false);
        } else {
            // The village starts a new search at once.
            endSearch(false);
        }
        return false;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "No match, next...");
    _leavingBase = true;
    _passedOverLoot = ReadLootPanel(robot);
    _framesOfBasePassedOver = 0;
    if (ClickAndCarryOn(robot, nextButton.Center(), 1, kClickPauseMs) && WaitAndCarryOn(robot, kAfterNextMs) &&
        settings.randomWait)
        robot.Wait(settings.randomWaitSeconds * 1000);
    return true;
}

void StateGameMatching::_SaveScreenshot(Robot& robot, bool matched, EDrawnKind drawn, const cv::Point& townHall,
                                        const Tamsel::String& weights)
{
    if (!_sceneCopy)
        return;
    GameScene& copy = *_sceneCopy;
    const int height = copy.GetSize().height;
    const Tamsel::String stamp = GetTimeStamp();
    DrawLine(copy, stamp.c_str(), {5, 260}, kRed);
    DrawLine(copy, robot.dataTable.version.c_str(), {5, 280}, kRed);
    if (IEmulatorManager* emulator = robot.Emulator())
        DrawLine(copy, emulator->GetVersionText().c_str(), {5, 300}, kRed);
    DrawLine(copy, kCredit, {100, 180}, kYellow, kDuplexFace);
    DrawLine(copy, weights.c_str(), {0, height - 55}, kYellow);
    DrawLine(copy, _conditionsText, {0, height - 38}, kYellow);
    DrawLine(copy, _resultText.str(), {0, height - 20}, kYellow);
    DrawLine(copy, _skipText, {0, height - 2}, kYellow);
    if (matched && drawn == EDrawnKind::eTownHallOutside)
        copy.DrawCircle(townHall, kTownHallCircleRadius, kBlue[0], kBlue[1], kBlue[2], 1, kLineType);

    const Ravelin::SCOCSettings& settings = robot.settings;
    const char* folder = nullptr;
    if (matched && settings.sys.screenshotMatch)
        folder = kMatchedFolder;
    else if (!matched && (robot.screenshotPassed || (settings.sys.screenshotDefenseSkipped && !_skipText.empty())))
        folder = kPassedFolder;
    if (!folder)
        return;
    const Tamsel::String directory = Tamsel::FileManager::GetInstance().GetCurrentDir() + folder;
    std::error_code ignored;
    std::filesystem::create_directories(directory.c_str(), ignored);
    const Tamsel::String path = directory + stamp + ".png";
    if (std::string error; !copy.Save(path, error)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Screenshot NOT saved: " << error);
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Screenshot saved.");
    if (folder == kMatchedFolder)
        robot.targetNote = path;
}

void StateGameMatching::_DescribeConditions(Robot& robot)
{
    const Ravelin::SCOCSettings& settings = robot.settings;
    const Ravelin::SSetting_match& m = settings.match;
    std::ostringstream text;
    text << (settings.matchOnly ? "M Only; " : "M&Combat; ");
    const auto piece = [&text](const char* label, std::int32_t value, bool inThousands) {
        if (value != 0)
            text << label << (inThousands ? Thousands(value) : std::to_string(value));
    };
    if (m.matchResource) {
        text << "For Res: ";
        if (m.skipActiveOpponent) {
            text << "InActive";
        } else {
            text << (m.resConditionType == 0 ? "All" : "One");
            piece(", G>=", m.goldMatch, true);
            piece(", E>=", m.elixirMatch, true);
            piece(", DE>=", m.darkElixirMatch, false);
            piece(", G+E>=", m.goldAndElixirMatch, true);
            piece(", G&E>=", m.bothGoldAndElixirMatch, true);
            piece(", Skip>", m.skipDefense.maxBareValue, false);
        }
        piece(", InA G+E>=", m.goldAndElixirMatchInActive, true);
        piece(", Skip>", m.skipDefense.maxBareValueInActive, false);
    }
    const std::optional<std::int32_t> highestTownHall = HighestTownHallAccepted(m.townHallLevel);
    if (m.matchTownHallLevel && highestTownHall) {
        text << ", For TH<=" << *highestTownHall;
        piece(", Trophies:", m.trophiesTHLevel, false);
    }
    if (m.matchTownHallOutside) {
        text << ", For ETH, BorderD: " << m.borderDistance;
        piece(", Trophies:", m.trophiesETH, false);
    }
    _conditionsText = text.str();
}

void StateGameMatching::_RecogLootTrophies(Robot& robot)
{
    const char* area = robot.IsSubSceneMatched("available_loot_de") ? "available_loot_cups" : "available_loot_cups_no_de";
    // Another base's trophies would be a wrong answer: a figure that cannot be read counts as none.
    robot.targetTrophies = 0;
    ReadLeadingNumber(robot.Recognition(area, true), robot.targetTrophies);
}
