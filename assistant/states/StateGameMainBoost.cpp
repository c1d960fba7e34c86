// The village state's gem spending and defence upkeep: boosting training buildings inside the
// player's boost periods, and rearming the traps and reloading the defences from the town hall.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/LocalTime.h"
#include "engine/log/Logging.h"

#include <array>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kAfterBoostTapMs = 2500;
constexpr std::int32_t kBetweenBuildingsMs = 1000;
constexpr std::int32_t kConfirmPauseMs = 500;
constexpr std::int32_t kAfterReloadButtonMs = 1000;
constexpr std::int32_t kAfterTownHallMs = 1000;
constexpr std::int32_t kLastHour = 24;
constexpr const char* kBoosting = "Boosting a building";
constexpr const char* kRepairing = "Re-arming from the town hall";
// The player picks up to seven training buildings, under these keys.
constexpr std::int32_t kPickedTrainingBuildings = 7;

// The training buildings of the village layout the program recommends.
const std::array<cv::Point, 5> kLayoutCells = {{{4, 41}, {7, 41}, {10, 41}, {13, 41}, {16, 41}}};

// The town hall's look by level; the levels 4 to 6 look alike and count as 6.
constexpr std::array<std::pair<const char*, std::int32_t>, 5> kTownHalls = {
    {{"th_10", 10}, {"th_9", 9}, {"th_8", 8}, {"th_7", 7}, {"th_4_5_6", 6}}};

struct SReloadRow {
    const char* button;
    const char* done;
    std::int32_t waitAfterMs;
};
constexpr std::array<SReloadRow, 3> kReloads = {{
    {"reload_traps", "Re-arm all traps...", 1000},
    {"reload_xbow", "Re-load all xbows...", 1000},
    {"reload_infeno", "Re-load all inferno towers...", 0},
}};

bool IsValid(const Ravelin::SBoostPeriodInfo& period)
{
    return period.startTime >= 0 && period.startTime < period.endTime && period.endTime <= kLastHour;
}

// The end hour counts whole: a period to 12 still holds at 12:00.
bool IsInside(const Ravelin::SBoostPeriodInfo& period, const Tamsel::SLocalTime& time)
{
    return time.hour >= period.startTime && 60 * time.hour + time.minute <= 60 * period.endTime;
}

// The enabled period the time lies in; none outside them.
const Ravelin::SBoostPeriodInfo* CurrentBoostPeriod(const Ravelin::SSetting_Training& training,
                                                    const Tamsel::SLocalTime& now)
{
    if (training.boostPeriod0.enable) {
        if (!IsValid(training.boostPeriod0))
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Boost Period 0 settings wrong!");
        else if (IsInside(training.boostPeriod0, now))
            return &training.boostPeriod0;
    }
    if (training.boostPeriod1.enable && IsValid(training.boostPeriod1) && IsInside(training.boostPeriod1, now))
        return &training.boostPeriod1;
    return nullptr;
}

} // namespace

void StateGameMain::_HandleBoost(Robot& robot)
{
    const Ravelin::SSetting_Training& training = robot.settings.training;
    if (!training.enableBoost || (!training.boostPeriod0.enable && !training.boostPeriod1.enable))
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Checking Boost...");
    const Ravelin::SBoostPeriodInfo* period = CurrentBoostPeriod(training, Tamsel::LocalTimeNow());
    if (!period) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Not in Boost time...");
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "In Boost time...");
    std::vector<cv::Point> picked;
    for (std::int32_t key = 0; key < kPickedTrainingBuildings; ++key) {
        if (const std::optional<cv::Point> building = PickedBuilding(robot.settings.pickBuildings, key))
            picked.push_back(*building);
    }
    if (!_BoostInTurn(robot, picked, false, *period) || !training.enableLayoutBoost)
        return;
    std::vector<cv::Point> layout;
    for (const cv::Point& cell : kLayoutCells)
        layout.push_back(GameGridToScreen(cell));
    _BoostInTurn(robot, layout, true, *period);
}

bool StateGameMain::_BoostInTurn(Robot& robot, const std::vector<cv::Point>& buildings, bool layout,
                                 const Ravelin::SBoostPeriodInfo& period)
{
    for (const cv::Point& building : buildings) {
        // A boost costs gems: a run that outlasts its period boosts nothing after the period's end.
        if (!IsInside(period, Tamsel::LocalTimeNow())) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Boost time is over...");
            return false;
        }
        if (_CheckAndBoostOneBuilding(robot, building, layout))
            return robot.IsWorking();
        if (!WaitAndLook(robot, kBetweenBuildingsMs, kBoosting) || !ClickBlankAndLook(robot, kBoosting))
            return false;
    }
    return true;
}

bool StateGameMain::_CheckAndBoostOneBuilding(Robot& robot, const cv::Point& point, bool layout)
{
    if (!ClickAndCarryOn(robot, point, 1, kAfterBoostTapMs))
        return true;
    const bool allOfItsType = robot.settings.training.enableBoostAllSame;
    cv::Point button;
    bool same = false;
    const bool boostable = ShowsAfterInput(robot, kBoosting, [&] {
        same = allOfItsType && FirstHitCentre(robot, "boost_same", button);
        return same || FirstHitCentre(robot, "boost", button);
    });
    if (!robot.IsWorking() || (!boostable && LeftTheVillageForAnotherState(robot, "The boost button")))
        return true;
    if (!boostable) {
        // Nothing stands on a layout cell that shows neither the boost nor the information button.
        if (layout && !robot.IsSubSceneMatched("building_info"))
            return true;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT boost this building...");
        return false;
    }
    if (!ClickAndCarryOn(robot, button, 1, kAfterBoostTapMs))
        return true;
    cv::Point confirm;
    bool asked = false;
    const bool answered = ShowsAfterInput(robot, kBoosting, [&] {
        asked = FirstHitCentre(robot, "use_gem_confirm", confirm);
        return asked || robot.IsSubSceneMatched("goto_shop");
    });
    if (!robot.IsWorking() || (!answered && LeftTheVillageForAnotherState(robot, "The boost's gem dialog")))
        return true;
    if (asked) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
                   (same ? "Success Boost a type of buildings..." : "Success Boost a building..."));
        return !ClickAndCarryOn(robot, confirm, 1, kConfirmPauseMs);
    }
    if (robot.IsSubSceneMatched("goto_shop")) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Not enough gems...");
        robot.ClickBlank();
        return true;
    }
    return false;
}

void StateGameMain::_HandleRepair(Robot& robot)
{
    if (!AwaitFrameAfterInput(robot, kRepairing))
        return;
    robot.townHallLevel = -1;
    cv::Point townHall;
    for (const auto& [key, level] : kTownHalls) {
        if (FirstHitCentre(robot, key, townHall)) {
            robot.townHallLevel = level;
            break;
        }
    }
    if (!robot.settings.upgrade.autoRearmReload)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Checking Re-arm/Reload...");
    if (robot.townHallLevel == -1) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Can NOT find Town Hall...");
        return;
    }
    if (!ClickAndCarryOn(robot, townHall, 1, kClickPauseMs) || !WaitAndLook(robot, kAfterTownHallMs, kRepairing) ||
        (!robot.IsSubSceneMatched("building_info") && LeftTheVillageForAnotherState(robot, "The town hall's menu")))
        return;
    for (const SReloadRow& row : kReloads) {
        cv::Point point;
        if (!FirstHitCentre(robot, row.button, point))
            continue;
        if (!ClickAndCarryOn(robot, point, 1, kClickPauseMs) || !robot.Wait(kAfterReloadButtonMs))
            return;
        const bool asked =
            ShowsAfterInput(robot, kRepairing, [&] { return FirstHitCentre(robot, "generic_dialog_confirm", point); });
        if (!robot.IsWorking())
            return;
        if (asked) {
            if (!ClickAndCarryOn(robot, point, 1, kClickPauseMs))
                return;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, row.done);
        }
        if (!WaitAndLook(robot, row.waitAfterMs, kRepairing))
            return;
    }
    robot.ClickBlank();
}
