// Wall upgrades: every wall of the player's chosen level, with gold, elixir or both, while the
// stock keeps the reserve.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/StateSteps.h"
#include "assistant/states/UpgradeSteps.h"
#include "engine/log/Logging.h"

#include <array>

namespace {

using Ravelin::SSetting_upgrade;

constexpr std::int32_t kAfterWallTapMs = 1000;
constexpr const char* kUpgradingWalls = "Upgrading a wall";

// One wall level: the images of its pieces, its upgrade buttons and what raising a piece costs.
struct SWallLevel {
    std::array<const char*, 3> pieces;
    const char* goldButton;
    const char* elixirButton;
    std::int32_t goldCost;
    std::int32_t elixirCost;
};
// By the gold level index; the elixir level index e is row 2 + e.
constexpr SWallLevel kWallLevels[] = {
    {{"wall_6_l", "wall_6_r"}, "upgrade_wall_gold_6", nullptr, 200000, 0},
    {{"wall_7", "wall_7_l", "wall_7_r"}, "upgrade_wall_gold_7", nullptr, 500000, 0},
    {{"wall_8", "wall_8_l", "wall_8_r"}, "upgrade_wall_gold_8", "upgrade_wall_elixir_8", 1000000, 1000000},
    {{"wall_9_c", "wall_9_l", "wall_9_r"}, "upgrade_wall_gold_9", "upgrade_wall_elixir_9", 3000000, 3000000},
    {{"wall_10_c", "wall_10_l", "wall_10_r"}, "upgrade_wall_gold_10", "upgrade_wall_elixir_10", 4000000, 4000000},
};
constexpr std::int32_t kGoldLevels = 5;
constexpr std::int32_t kFirstElixirLevel = 2;
constexpr std::int32_t kElixirLevels = 3;

// How walls are paid with one currency.
struct SWallCurrency {
    const char* SWallLevel::*button;
    std::int32_t SWallLevel::*cost;
    const char* confirmKey;
    std::int32_t Robot::*stock;
    std::int64_t Robot::*spentOnWalls;
    const char* upgradedLine;
    const char* noWallsLine;
};
constexpr SWallCurrency kGold = {&SWallLevel::goldButton,
                                 &SWallLevel::goldCost,
                                 "upgrade_building_confirm_gold",
                                 &Robot::gold,
                                 &Robot::wallGold,
                                 "Update a wall use Gold.",
                                 "Try to use gold: Can NOT find any walls in specified level."};
constexpr SWallCurrency kElixir = {&SWallLevel::elixirButton,
                                   &SWallLevel::elixirCost,
                                   "upgrade_building_confirm_elixir",
                                   &Robot::elixir,
                                   &Robot::wallElixir,
                                   "Update a wall use Elixir.",
                                   "Try to use elixir: Can NOT find any walls in specified level."};

// The level of the walls to pay with the currency, when the player pays with it and the stock
// keeps the reserve after one wall; none otherwise.
const SWallLevel* UsableLevel(const Robot& robot, const SWallCurrency& currency, bool allowed, std::int32_t index,
                              std::int32_t firstLevel, std::int32_t levels, std::int32_t reserve)
{
    if (!allowed || index < 0 || index >= levels)
        return nullptr;
    const SWallLevel& level = kWallLevels[firstLevel + index];
    if (std::int64_t{robot.*currency.stock} < std::int64_t{level.*currency.cost} + reserve)
        return nullptr;
    return &level;
}

enum class EWallStep { eUpgraded, eNotUpgraded, eEnd };

// The open upgrade dialog of a wall: its confirm button is tapped only where it shows, and a gem
// prompt after it means that the game did not raise the wall.
EWallStep ConfirmWall(Robot& robot, const char* confirmKey)
{
    cv::Point confirm;
    if (!FirstHitCentre(robot, confirmKey, confirm)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT find the confirm button of the wall's upgrade");
        return ClickBlankAndLook(robot, kUpgradingWalls) ? EWallStep::eNotUpgraded : EWallStep::eEnd;
    }
    // Matching takes a while: a stop that came meanwhile buys nothing.
    if (!robot.IsWorking())
        return EWallStep::eEnd;
    robot.Click(confirm, 1, kClickPauseMs);
    WaitAndLook(robot, kAfterWallTapMs, kUpgradingWalls);
    if (!robot.IsSubSceneMatched("use_gem_confirm"))
        return EWallStep::eUpgraded;
    // The stock is lower than it was read: no further wall with it.
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Not enough resources");
    ClickBlankAndLook(robot, kUpgradingWalls);
    return EWallStep::eEnd;
}

// Taps the wall, its upgrade button for the currency, and confirms when the dialog asks the cost
// the level should.
EWallStep UpgradeOneWall(Robot& robot, const SRect& wall, const SWallLevel& level, const SWallCurrency& currency)
{
    if (!ClickAndCarryOn(robot, wall.Center(), 1, kClickPauseMs) || !robot.Wait(kAfterWallTapMs))
        return EWallStep::eEnd;
    cv::Point button;
    const bool upgradable =
        ShowsAfterInput(robot, kUpgradingWalls, [&] { return FirstHitCentre(robot, level.*currency.button, button); });
    if (!robot.IsWorking() || (!upgradable && LeftTheVillageForAnotherState(robot, "The wall's upgrade button")))
        return EWallStep::eEnd;
    if (!upgradable)
        return EWallStep::eNotUpgraded;
    if (!ClickAndCarryOn(robot, button, 1, kClickPauseMs) || !robot.Wait(kAfterWallTapMs))
        return EWallStep::eEnd;
    const bool asked =
        ShowsAfterInput(robot, kUpgradingWalls, [&] { return robot.IsSubSceneMatched(currency.confirmKey); });
    if (!robot.IsWorking() || (!asked && LeftTheVillageForAnotherState(robot, "The wall's upgrade dialog")))
        return EWallStep::eEnd;
    const std::int32_t cost = level.*currency.cost;
    const std::int32_t shown = ReadUpgradeCost(robot, "upgrade_building_gold_elixir_confirm").value_or(0);
    if (shown != cost) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Require cost: " << cost << ", but real cost is " << shown);
        return ClickBlankAndLook(robot, kUpgradingWalls) && WaitAndLook(robot, kAfterWallTapMs, kUpgradingWalls)
                   ? EWallStep::eNotUpgraded
                   : EWallStep::eEnd;
    }
    return ConfirmWall(robot, currency.confirmKey);
}

// Raises the level's walls one after the other with the currency, while the stock keeps the
// reserve; what it spent. The walls are found once and visited in the order they were found.
std::int32_t UpgradeWallsWith(Robot& robot, const SWallLevel& level, const SWallCurrency& currency,
                              std::int32_t reserve)
{
    SRectList walls;
    SRectList hits;
    for (const char* piece : level.pieces) {
        if (piece && robot._IsSubSceneMatched(piece, hits))
            walls.insert(walls.end(), hits.begin(), hits.end());
    }
    if (walls.empty()) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, currency.noWallsLine);
        return 0;
    }
    const std::int32_t cost = level.*currency.cost;
    std::int32_t spent = 0;
    for (const SRect& wall : walls) {
        const EWallStep step = UpgradeOneWall(robot, wall, level, currency);
        if (step == EWallStep::eEnd)
            break;
        if (step == EWallStep::eUpgraded) {
            robot.*currency.stock -= cost;
            robot.*currency.spentOnWalls += cost;
            spent += cost;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, currency.upgradedLine);
        }
        if (!robot.IsWorking() || std::int64_t{robot.*currency.stock} < std::int64_t{cost} + reserve)
            break;
    }
    return spent;
}

} // namespace

void StateGameMain::_HandleUpgradeWall(Robot& robot)
{
    const SSetting_upgrade upgrade = robot.settings.upgrade;
    if (!upgrade.autoUpgradeWalls || (!upgrade.upgradeWallsUseGold && !upgrade.upgradeWallsUseElixir))
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Auto Upgrade Walls...");
    if (!AwaitFrameAfterInput(robot, kUpgradingWalls))
        return;
    robot._RecogMyResources(kReadGold | kReadElixir | kReadFreeBuilders);
    if (!HasIdleBuilder(robot))
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Idle Builder: " << robot.freeBuilders);
    const SWallLevel* goldLevel = UsableLevel(robot, kGold, _canUsedGold && upgrade.upgradeWallsUseGold,
                                              upgrade.upgradeWallLevel, 0, kGoldLevels, upgrade.reserveGold);
    const SWallLevel* elixirLevel =
        UsableLevel(robot, kElixir, _canUsedElixir && upgrade.upgradeWallsUseElixir, upgrade.upgradeWallLevelElixir,
                    kFirstElixirLevel, kElixirLevels, upgrade.reserveElixir);
    if (!goldLevel && !elixirLevel) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG,
                     "Gold: " << robot.gold << ", Elixir: " << robot.elixir << ", Level Gold: "
                              << upgrade.upgradeWallLevel << ", Level Elixir: " << upgrade.upgradeWallLevelElixir
                              << ", CanUsedGold: " << int{_canUsedGold} << ", CanUsedElixir: " << int{_canUsedElixir}
                              << ", ReserveGold: " << upgrade.reserveGold
                              << ", ReserveElixir: " << upgrade.reserveElixir);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Not enough resources");
        return;
    }
    const std::int32_t goldSpent = goldLevel ? UpgradeWallsWith(robot, *goldLevel, kGold, upgrade.reserveGold) : 0;
    const std::int32_t elixirSpent = elixirLevel && robot.IsWorking()
                                         ? UpgradeWallsWith(robot, *elixirLevel, kElixir, upgrade.reserveElixir)
                                         : 0;
    if (goldSpent + elixirSpent > 0)
        ReportUpgradeSpending(robot, goldSpent, elixirSpent, 0, 0, 0);
}
