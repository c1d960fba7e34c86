// How far the drop points of an attack may move inward, measured on bases placed on the stand-in
// game's battlefield: the red line, tombs and camps stop a point, other decorations do not, and
// ground that is not light grass stops it from the fourth step on.
#include "tests/assistant/states/CombatTestSupport.h"

#include "tools/datagen/SceneCatalog.h"
#include "tools/standin-emulator/game/GameLayers.h"

namespace {

using Standin::Game::Placed;
using Ravelin::SDropPoint;

// A walk along the top of the battlefield, left to right on the screen (17 pixels a step), over the
// light grass above the red line's top corner, between the loot figures and the player's.
const SDropPoint kAcrossTheTop{-9, 13, 1, -1, 0, 0};

const cv::Point kRight(3, 0);

cv::Point CentreOfCell(const SDropPoint& point, int steps)
{
    return GameGridToScreen({point.x + point.dx * steps, point.y + point.dy * steps});
}

Placed PlacedAt(const std::string& key, cv::Point centre, int type = 0)
{
    return {key, Standin::Game::Around(centre, Datagen::FindSubScene(key)->place.size()), type, 0, false};
}

// A base with only its town hall, the red line `redLine` cells in, and the decorations.
Standin::Game::Base PlacedBase(std::vector<Placed> decorations)
{
    Standin::Game::Base base;
    base.redLine = 4;
    base.buildings.push_back(PlacedAt("th_9", Standin::Game::CellPoint({22, 22}), 30));
    base.decorations = std::move(decorations);
    base.gold = 200000;
    base.elixir = 200000;
    return base;
}

class DeployAreaTest : public CombatTest {
protected:
    void StartOn(Standin::Game::Base base)
    {
        Settings().combat.dropAlongRedLine = true;
        Start(ScenarioFile().StartOn("matching").With([base](GameModel& m) {
            m.search.base = base;
            m.search.active = true;
        }));
        robot->matchKind = 0x1;
    }

    std::int32_t InwardStepsOf(SDropPoint point)
    {
        point.inwardSteps = 9;
        StateGameCombat& combat = Combat();
        combat._usePerCollector = true;
        combat._serverDropPoints = {point};
        combat._MarkDeployArea(*robot);
        return combat._serverDropPoints.front().inwardSteps;
    }
};

TEST_F(DeployAreaTest, APointMovesInwardUpToTheCellBeforeWhatBlocksIt)
{
    const struct {
        const char* name;
        SDropPoint point;
        std::vector<Placed> decorations;
        std::int32_t steps;
    } cases[] = {
        {"its own cell on the red line", {4, 20, 1, 0, 0, 7}, {}, 0},
        {"the red line at the fifth cell", {0, 20, 1, 0, 0, 7}, {}, 3},
        {"nothing in the way", kAcrossTheTop, {}, 15},
        // A tomb blocks what lies within 0.71 of its width (17 pixels) of its centre, a camp within 1.2
        // of its width (52 pixels): each sits a little right of its cell, clear of the cell before.
        {"a tomb at the sixth cell", kAcrossTheTop, {PlacedAt("deco_tomb", CentreOfCell(kAcrossTheTop, 5) + kRight)}, 4},
        {"a camp at the twelfth cell", kAcrossTheTop, {PlacedAt("camp_7", CentreOfCell(kAcrossTheTop, 11) + kRight)}, 8},
        {"a tree at the sixth cell", kAcrossTheTop, {PlacedAt("deco_tree2", CentreOfCell(kAcrossTheTop, 5))}, 15},
        {"a dark stone at the eighth cell", kAcrossTheTop,
         {PlacedAt("deco_stone", CentreOfCell(kAcrossTheTop, 7))}, 15},
        {"a wall piece, dark on green, at the third cell", kAcrossTheTop,
         {PlacedAt("wall_9_r", CentreOfCell(kAcrossTheTop, 2))}, 15},
        {"a wall piece at the fourth cell", kAcrossTheTop, {PlacedAt("wall_9_r", CentreOfCell(kAcrossTheTop, 3))}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(PlacedBase(c.decorations));
        EXPECT_EQ(InwardStepsOf(c.point), c.steps);
        StartOver();
    }
}

TEST_F(DeployAreaTest, OnlyThePointsOfTheAttackAreMeasuredAndOnlyWhenThePlayerWantsIt)
{
    StartOn(PlacedBase({}));
    StateGameCombat& combat = Combat();
    const auto inward = [&](std::int32_t key) {
        std::vector<std::int32_t> steps;
        for (const SDropPoint& point : robot->combatMap.deployGroups.at(key).points)
            steps.push_back(point.inwardSteps);
        return steps;
    };
    combat._usePerCollector = false;
    combat._deploySides = {1, 7};
    combat._MarkDeployArea(*robot);
    // Along the top-right edge every point may go up to the red line, 4 cells in.
    EXPECT_EQ(inward(1), std::vector<std::int32_t>(inward(1).size(), 3));
    EXPECT_EQ(inward(7), std::vector<std::int32_t>(inward(7).size(), 3));
    EXPECT_EQ(inward(3), std::vector<std::int32_t>(inward(3).size(), 0)) << "not attacked";

    const struct {
        const char* name;
        std::function<void()> change;
    } skipped[] = {
        {"switched off", [&] { robot->settings.combat.dropAlongRedLine = false; }},
        {"a town hall outside the walls", [&] { robot->matchKind = 0x100; }},
        {"no screenshot", [&] { robot->scene.reset(); }},
    };
    for (const auto& c : skipped) {
        SCOPED_TRACE(c.name);
        CopySettings();
        robot->matchKind = 0x1;
        c.change();
        EXPECT_EQ(InwardStepsOf(kAcrossTheTop), 9);
    }
}

} // namespace
