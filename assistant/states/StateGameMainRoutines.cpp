// The village state's small routines: collecting, answering join requests, asking for
// reinforcements, counting training-panel failures and watching for a frozen emulator.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/ScreenAbsence.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

namespace {

constexpr const char* kCollectables[] = {"gather_gold", "gather_gold_1", "gather_elixir", "gather_elixir_1",
                                         "gather_darkelixir"};
const SRect kWholeScreen(0, 0, 800, 666);
constexpr std::int32_t kCollectPauseMs = 100;
constexpr std::int32_t kAfterCollectingMs = 2000;
constexpr const char* kGathering = "Gathering resources";

// A join request's accept button lies this far right of its deny button.
constexpr int kAcceptRightOfDeny = 100;
constexpr std::int32_t kDenyAll = 0;
constexpr std::int32_t kAcceptAll = 1;
// Images of the program's name as players write it in a request, in the order they are tried.
constexpr const char* kNamedRequestTexts[] = {"cn_join_clan_quillfern", "cn_join_clan_quillfern_2",
                                              "eng_join_clan_quillfern"};

// The reinforcement dialog's send button.
const cv::Point kSendRequestButton(485, 215);
constexpr const char* kReinforcing = "Requiring reinforcement";

constexpr std::int32_t kTrainingFailuresBeforeRestart = 5;
constexpr std::int32_t kEqualStoragesBeforeRestart = 5;

// Where a join request's text lies, from its deny button.
SRect RequestTextArea(const SRect& deny)
{
    return {deny.left - 30, deny.top - 60, deny.right + 100, deny.bottom - 45};
}

} // namespace

bool LeftTheVillageForAnotherState(Robot& robot, const char* absent)
{
    return LeaveForAnotherStatesScreen(robot, eGameMain, absent, "the village");
}

bool StateGameMain::_HandleGather(Robot& robot)
{
    if (!robot.settings.autoGather)
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Gathering resources...");
    if (!AwaitFrameAfterInput(robot, kGathering))
        return false;
    SRectList hits;
    for (const char* key : kCollectables) {
        robot._IsSubSceneMatchedInRect(key, kWholeScreen, hits);
        for (const SRect& hit : hits) {
            if (!ClickAndCarryOn(robot, hit.Center(), 1, kCollectPauseMs))
                return false;
        }
    }
    WaitAndLook(robot, kAfterCollectingMs, kGathering);
    return false;
}

void StateGameMain::_HandleJoinClanRequest(Robot& robot)
{
    SRectList hits;
    if (!robot._IsSubSceneMatched("join_clan_deny", hits))
        return;
    const SRect deny = hits.front();
    const cv::Point denyButton = deny.Center();
    const cv::Point acceptButton(denyButton.x + kAcceptRightOfDeny, denyButton.y);
    bool accept = false;
    switch (robot.settings.donate.handleType) {
    case kDenyAll:
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Deny all join clan requests");
        break;
    case kAcceptAll:
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Accept all join clan requests");
        accept = true;
        break;
    default:
        for (const char* key : kNamedRequestTexts) {
            if (robot._IsSubSceneMatchedInRect(key, RequestTextArea(deny), hits)) {
                accept = true;
                break;
            }
        }
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
                   (accept ? "Accept join clan request with 'Quillfern'" : "Deny join clan request without 'Quillfern'"));
        break;
    }
    robot.Click(accept ? acceptButton : denyButton, 1, kClickPauseMs);
}

bool StateGameMain::_HandleRequireReinforce(Robot& robot)
{
    if (!robot.settings.autoRequireReinforce) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Do NOT require reinforcement...");
        return false;
    }
    cv::Point request;
    if (!FirstHitCentre(robot, "require_reinforce", request))
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Try to require reinforcement...");
    if (ClickAndCarryOn(robot, request, 1, kClickPauseMs) && WaitAndLook(robot, kClickPauseMs, kReinforcing)) {
        robot.Click(kSendRequestButton, 1, kClickPauseMs);
        AwaitFrameAfterInput(robot, kReinforcing);
    }
    return false;
}

void StateGameMain::_HandleTrainAbnormal(Robot& robot)
{
    if (++_trainAbnormalCount < kTrainingFailuresBeforeRestart) {
        robot.ClickBlank();
        return;
    }
    _trainAbnormalCount = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks abnormal, restart it...");
    robot.SaveAbnormalScreenshot("TrainAbnormal");
    robot.RequestChangeState(eBSRestarting);
}

void StateGameMain::_CheckBSDead(Robot& robot)
{
    if (!robot.settings.autoGather || !AwaitFrameAfterInput(robot, "Checking the storages"))
        return;
    robot._RecogMyStorages();
    const bool same = robot.gold == _lastGold && robot.elixir == _lastElixir && robot.darkElixir == _lastDarkElixir;
    _lastGold = robot.gold;
    _lastElixir = robot.elixir;
    _lastDarkElixir = robot.darkElixir;
    // Only readings equal in a row mean a frozen emulator: equal ones hours apart, with the
    // storages moving in between, are a healthy village.
    if (!same) {
        _sameStoragesCount = 0;
        return;
    }
    // Another state's screen shows no storages: the last reading stands.
    if (LeftTheVillageForAnotherState(robot, "The village"))
        return;
    if (++_sameStoragesCount < kEqualStoragesBeforeRestart)
        return;
    _sameStoragesCount = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "BlueStacks abnormal, restart it...");
    robot.SaveAbnormalScreenshot("StillInMain");
    robot.RequestChangeState(eBSRestarting);
}
