// The upgrade run of the village: the player's picked buildings, the layout column and the walls,
// in the order the player chose.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/StateSteps.h"
#include "assistant/states/UpgradeSteps.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

using Ravelin::SSetting_upgrade;

constexpr std::int32_t kBuildingRecheckMs = 700;
constexpr std::int32_t kAfterSelectingMs = 1500;
constexpr std::int32_t kAfterPickedBuildingMs = 1000;
constexpr std::int32_t kAfterLayoutBuildingMs = 2000;
constexpr std::int32_t kAfterRefusedMs = 500;
constexpr std::int32_t kAfterConfirmClickMs = 500;
constexpr std::int32_t kAfterConfirmedMs = 1500;
constexpr const char* kUpgrading = "Upgrading a building";

// The player's picked buildings for upgrading are these keys of pickBuildings, in this order.
constexpr std::int32_t kFirstPickedBuilding = 7;
constexpr std::int32_t kPickedUpgradeBuildings = 5;
// The recommended layout puts the buildings to upgrade on a column at the village's right edge.
constexpr int kLayoutColumn = 41;
constexpr int kLayoutFirstRow = 4;
constexpr int kLayoutRowStep = 3;
constexpr int kLayoutBuildings = 5;

// The upgrade dialog of one currency.
struct SCurrencyDialog {
    const char* confirmKey;
    const char* costArea;
    std::int32_t Robot::*stock;
    std::int64_t Robot::*spentOnBuildings;
    std::int32_t SSetting_upgrade::*reserve;
    StateGameMain::EUpgradeResult needsGems;
    StateGameMain::EUpgradeResult belowReserve;
};
const SCurrencyDialog kDialogs[] = {
    {"upgrade_building_confirm_gold", "upgrade_building_gold_elixir_confirm", &Robot::gold, &Robot::buildingGold,
     &SSetting_upgrade::reserveGold, StateGameMain::eGoldNeedsGems, StateGameMain::eGoldBelowReserve},
    {"upgrade_building_confirm_elixir", "upgrade_building_gold_elixir_confirm", &Robot::elixir,
     &Robot::buildingElixir, &SSetting_upgrade::reserveElixir, StateGameMain::eElixirNeedsGems,
     StateGameMain::eElixirBelowReserve},
    {"upgrade_building_confirm_darkelixir", "upgrade_building_darkelixir_confirm", &Robot::darkElixir,
     &Robot::buildingDarkElixir, &SSetting_upgrade::reserveDarkElixir, StateGameMain::eDarkElixirNeedsGems,
     StateGameMain::eDarkElixirBelowReserve},
};

// Building upgrades need more idle builders than the player keeps in reserve.
bool BuilderBeyondReserve(const Robot& robot, const SSetting_upgrade& upgrade)
{
    if (robot.freeBuilders >= upgrade.reserveIdleBuilder + 1)
        return true;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Reserve idle Builder: " << upgrade.reserveIdleBuilder);
    return false;
}

} // namespace

void StateGameMain::_HandleUpgradeWallBuildings(Robot& robot)
{
    _canUsedGold = _canUsedElixir = _canUsedDarkElixir = true;
    if (!robot.settings.upgrade.buildingsFirst) {
        _HandleUpgradeWall(robot);
        if (robot.IsWorking())
            _HandleUpgradeBuildings(robot);
        return;
    }
    _HandleUpgradeBuildings(robot);
    if (!robot.IsWorking())
        return;
    if (!_canUsedGold)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Check Upgrade: Not enough Gold...");
    if (!_canUsedElixir)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Check Upgrade: Not enough Elixir...");
    if (!_canUsedDarkElixir)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Check Upgrade: Not enough Dark Elixir...");
    if (_canUsedGold || _canUsedElixir)
        _HandleUpgradeWall(robot);
}

void StateGameMain::_HandleUpgradeBuildings(Robot& robot)
{
    const SSetting_upgrade upgrade = robot.settings.upgrade;
    if (!upgrade.autoUpgradeBuildings)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Upgrade Building...");
    if (!AwaitFrameAfterInput(robot, kUpgrading))
        return;
    robot._RecogMyResources(kReadGold | kReadElixir | kReadDarkElixir | kReadFreeBuilders);
    if (!HasIdleBuilder(robot))
        return;
    // A count that changes within a moment is a misreading.
    const std::int32_t builders = robot.freeBuilders;
    if (!WaitAndLook(robot, kBuildingRecheckMs, kUpgrading))
        return;
    robot._RecogMyResources(kReadFreeBuilders);
    if (robot.freeBuilders != builders)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Idle Builder: " << robot.freeBuilders);
    if (!BuilderBeyondReserve(robot, upgrade))
        return;
    if (robot.gold < upgrade.reserveGold && robot.elixir < upgrade.reserveElixir &&
        robot.darkElixir < upgrade.reserveDarkElixir) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Gold: " << robot.gold << ", Elixir: " << robot.elixir
                                                       << ", Dark Elixir: " << robot.darkElixir
                                                       << ", ReserveGold: " << upgrade.reserveGold
                                                       << ", ReserveElixir: " << upgrade.reserveElixir);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Not enough resources");
        return;
    }
    SUpgradeSpent spent;
    _UpgradeBuildingsInTurn(robot, spent);
    // Whatever ended the turn (the builders ran out, the robot stopped), what was bought is told.
    if (spent.gold + spent.elixir + spent.darkElixir > 0)
        ReportUpgradeSpending(robot, 0, 0, spent.gold, spent.elixir, spent.darkElixir);
}

void StateGameMain::_UpgradeBuildingsInTurn(Robot& robot, SUpgradeSpent& spent)
{
    const SSetting_upgrade upgrade = robot.settings.upgrade;
    const Ravelin::MapBuildingPos picked = robot.settings.pickBuildings;
    for (std::int32_t i = 0; i < kPickedUpgradeBuildings; ++i) {
        if (!BuilderBeyondReserve(robot, upgrade))
            return;
        const std::optional<cv::Point> building = PickedBuilding(picked, kFirstPickedBuilding + i);
        if (!building)
            continue;
        if (!ClickAndCarryOn(robot, *building, 1, kAfterSelectingMs) || !_UpgradeSelectedBuilding(robot, spent) || !WaitAndLook(robot, kAfterPickedBuildingMs, kUpgrading) ||
            !ClickBlankAndLook(robot, kUpgrading))
            return;
    }
    if (!upgrade.enableLayoutUpgrade)
        return;
    for (int i = 0; i < kLayoutBuildings; ++i) {
        if (!BuilderBeyondReserve(robot, upgrade))
            return;
        const cv::Point cell(kLayoutColumn, kLayoutFirstRow + kLayoutRowStep * i);
        if (!ClickAndCarryOn(robot, GameGridToScreen(cell), 1, kAfterSelectingMs) ||
            !AwaitFrameAfterInput(robot, kUpgrading))
            return;
        // Nothing selected: the layout column ends here.
        if (!robot.IsSubSceneMatched("building_info"))
            return;
        if (!_UpgradeSelectedBuilding(robot, spent) || !WaitAndLook(robot, kAfterLayoutBuildingMs, kUpgrading) ||
            !ClickBlankAndLook(robot, kUpgrading))
            return;
    }
}

bool StateGameMain::_UpgradeSelectedBuilding(Robot& robot, SUpgradeSpent& spent)
{
    cv::Point upgradeButton;
    const bool upgradable =
        ShowsAfterInput(robot, kUpgrading, [&] { return FirstHitCentre(robot, "upgrade_building", upgradeButton); });
    if (!robot.IsWorking() || (!upgradable && LeftTheVillageForAnotherState(robot, "The upgrade button")))
        return false;
    if (!upgradable) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT upgrade this building...");
        return true;
    }
    const EUpgradeResult result = _CheckAndUpgradeOneBuilding(robot, upgradeButton, spent.gold, spent.elixir,
                                                              spent.darkElixir, robot.freeBuilders);
    if (!robot.IsWorking())
        return false;
    switch (result) {
    case eUpgraded: return true;
    case eGoldNeedsGems:
    case eGoldBelowReserve: _canUsedGold = false; break;
    case eElixirNeedsGems:
    case eElixirBelowReserve: _canUsedElixir = false; break;
    case eDarkElixirNeedsGems:
    case eDarkElixirBelowReserve: _canUsedDarkElixir = false; break;
    case eNoConfirmDialog:
    case eCostUnreadable: break;
    }
    if (result != eNoConfirmDialog && result != eCostUnreadable)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Not enough resources");
    return ClickBlankAndLook(robot, kUpgrading) && WaitAndLook(robot, kAfterRefusedMs, kUpgrading);
}

StateGameMain::EUpgradeResult StateGameMain::_CheckAndUpgradeOneBuilding(Robot& robot, const cv::Point& upgradeButton,
                                                                         std::int32_t& goldSpent,
                                                                         std::int32_t& elixirSpent,
                                                                         std::int32_t& darkElixirSpent,
                                                                         std::int32_t& freeBuilders)
{
    if (!ClickAndCarryOn(robot, upgradeButton, 1, kAfterSelectingMs))
        return eNoConfirmDialog;
    const bool asked = ShowsAfterInput(robot, kUpgrading, [&robot] {
        return std::any_of(std::begin(kDialogs), std::end(kDialogs),
                           [&robot](const SCurrencyDialog& dialog) { return robot.IsSubSceneMatched(dialog.confirmKey); });
    });
    if (!robot.IsWorking() || (!asked && LeftTheVillageForAnotherState(robot, "The upgrade dialog")))
        return eNoConfirmDialog;
    std::int32_t* const spentIn[] = {&goldSpent, &elixirSpent, &darkElixirSpent};
    for (std::size_t currency = 0; currency < std::size(kDialogs); ++currency) {
        const SCurrencyDialog& dialog = kDialogs[currency];
        cv::Point confirm;
        if (!FirstHitCentre(robot, dialog.confirmKey, confirm))
            continue;
        const std::optional<std::int32_t> cost = ReadUpgradeCost(robot, dialog.costArea);
        if (!cost) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT read the upgrade cost, the building is left as it is");
            return eCostUnreadable;
        }
        if (std::int64_t{robot.*dialog.stock} - *cost < robot.settings.upgrade.*dialog.reserve)
            return dialog.belowReserve;
        // The purchase is confirmed only by a robot still at work on this screen.
        if (!robot.IsWorking())
            return eNoConfirmDialog;
        robot.Click(confirm, 1, kAfterConfirmClickMs);
        WaitAndLook(robot, kAfterConfirmedMs, kUpgrading);
        if (robot.IsSubSceneMatched("use_gem_confirm"))
            return dialog.needsGems;
        robot.*dialog.spentOnBuildings += *cost;
        robot.*dialog.stock -= *cost;
        *spentIn[currency] += *cost;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Success Upgrade a building...");
        robot.UpdateStats();
        --freeBuilders;
        return eUpgraded;
    }
    return eNoConfirmDialog;
}
