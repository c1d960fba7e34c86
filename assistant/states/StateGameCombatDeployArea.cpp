// How far each drop point of an attack may move towards the village and still land in the deploy
// area: early batches then land just outside the red line instead of at the map's edge.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/DeployArea.h"


namespace {

// Decorations and buildings on the battlefield: painted on the masks, each hit as a circle around
// its centre (radius: the hit's width times the factor) or as the hit's rectangle with its edges
// moved. Value 0 clears a decoration that does not block a drop; 255 blocks like the red line.
struct SDecoration {
    const char* key;
    bool circle;
    double factor;
    std::int32_t left, top, right, bottom;
    int paint;
};

constexpr SDecoration kDecorations[] = {
    {"deco_bush", true, 0.71, 0, 0, 0, 0, 0},      {"deco_mushroom", true, 0.71, 0, 0, 0, 0, 0},
    {"deco_stone", true, 0.71, 0, 0, 0, 0, 0},     {"deco_stone2", true, 0.71, 0, 0, 0, 0, 0},
    {"deco_stone3", true, 0.71, 0, 0, 0, 0, 0},    {"deco_stone4", true, 0.71, 0, 0, 0, 0, 0},
    {"deco_tree1", false, 0, -3, -3, 3, 2, 0},     {"deco_tree2", false, 0, -3, -3, 3, 2, 0},
    {"deco_tree3", false, 0, -2, -5, 2, 2, 0},     {"deco_trunk", false, 0, -3, -5, 3, 2, 0},
    {"deco_trunk2", true, 0.71, 0, 0, 0, 0, 0},    {"deco_tomb", true, 0.71, 0, 0, 0, 0, 255},
    {"camp_6", true, 1.2, 0, 0, 0, 0, 255},        {"camp_7", true, 1.2, 0, 0, 0, 0, 255},
    {"camp_8", true, 1.2, 0, 0, 0, 0, 255},
};

constexpr int kFilled = -1;
constexpr int kMaskLineType = 8;

void Paint(GameScene& mask, const SDecoration& decoration, const SRect& hit)
{
    const int v = decoration.paint;
    if (decoration.circle) {
        mask.DrawCircle(hit.Center(), static_cast<int>(hit.Width() * decoration.factor), v, v, v, kFilled, kMaskLineType);
    } else {
        const SRect moved(hit.left + decoration.left, hit.top + decoration.top, hit.right + decoration.right,
                          hit.bottom + decoration.bottom);
        mask.DrawRect(moved, v, v, v, kFilled, kMaskLineType);
    }
}

} // namespace

void StateGameCombat::_MarkDeployArea(Robot& robot)
{
    // The snipe of a town hall outside the walls drops next to it, not along the red line.
    constexpr std::uint32_t kTownHallOutside = 0x100;
    constexpr std::uint32_t kTownHallOutsideAndFewerTrophies = 0x10100;
    const std::uint32_t kind = robot.matchKind;
    if (!robot.settings.combat.dropAlongRedLine || kind == kTownHallOutside || kind == kTownHallOutsideAndFewerTrophies)
        return;
    const std::shared_ptr<GameScene> screen = robot.scene;
    if (!screen || !screen->IsValid())
        return;
    std::optional<SDeployMasks> masks = MakeDeployMasks(*screen, [&robot](GameScene& green, GameScene& red) {
        SRectList hits;
        for (const SDecoration& decoration : kDecorations) {
            if (!robot._IsSubSceneMatched(decoration.key, hits))
                continue;
            for (const SRect& hit : hits) {
                Paint(green, decoration, hit);
                Paint(red, decoration, hit);
            }
        }
    });
    if (!masks)
        return;
    const auto mark = [&masks](Ravelin::DropPointList& points) {
        for (Ravelin::SDropPoint& point : points)
            point.inwardSteps = InwardSteps(*masks, point);
    };
    if (_usePerCollector) {
        mark(_serverDropPoints);
        return;
    }
    for (const std::int32_t side : _deploySides) {
        const auto group = robot.combatMap.deployGroups.find(side);
        if (group != robot.combatMap.deployGroups.end())
            mark(group->second.points);
    }
}
