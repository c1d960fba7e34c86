// The base's defences and walls: recognised once per base, then weighed against the player's limit
// on every check; the walls also give the extent and middle of the walled village.
#include "assistant/states/StateGameMatching.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/MatchingRules.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace MatchingRules;

namespace {

// A wizard tower of level 6 or 7 is told from its look-alikes by the colours down its middle.
const cv::Vec3i kWizard6Colour(125, 48, 105);
const cv::Vec3i kWizard7Colour(56, 35, 95);
constexpr int kWizardColourTolerance = 7;

// One x-bow as seen from one side: the rectangle that all views of one x-bow share.
struct SAXbow {
    SRect rect;
    std::int32_t level = 0;
    bool live = true;
};

SAXbow XBowSeenFrom(const char* view, const SRect& hit, std::int32_t level)
{
    const int cx = hit.Center().x;
    if (std::string_view(view) == "_ground")
        return {{cx - 10, hit.top - 20, cx + 10, hit.bottom}, level};
    if (std::string_view(view) == "_left")
        return {{hit.left, hit.top - 12, hit.right + 20, hit.bottom + 8}, level};
    return {{hit.left - 20, hit.top - 12, hit.right, hit.bottom + 8}, level};
}

// Views of one x-bow overlap the first one seen: it takes the level of the last of them.
void MergeXBowViews(std::vector<SAXbow>& xbows)
{
    for (std::size_t i = 0; i + 1 < xbows.size(); ++i) {
        if (!xbows[i].live)
            continue;
        for (std::size_t k = i + 1; k < xbows.size(); ++k) {
            if (xbows[k].live && xbows[i].rect.Intersect(xbows[k].rect)) {
                xbows[i].level = xbows[k].level;
                xbows[k].live = false;
            }
        }
    }
}

// The wall templates by level, in the order they are counted.
struct SWallTemplates {
    std::int32_t level;
    std::initializer_list<const char*> keys;
};
const SWallTemplates kWallTemplates[] = {
    {6, {"wall_6_l", "wall_6_r"}},
    {7, {"wall_7", "wall_7_l", "wall_7_r"}},
    {8, {"wall_8", "wall_8_l", "wall_8_r"}},
    {9, {"wall_9_c", "wall_9_l", "wall_9_r"}},
    {10, {"wall_10_c", "wall_10_l", "wall_10_r"}},
    {11, {"wall_11_c", "wall_11_l", "wall_11_l_2"}},
};
// A base's walls are of the level more than this many pieces show.
constexpr std::size_t kLeastWallPieces = 100;
// Fewer pieces than this say too little about where the village lies.
constexpr std::size_t kLeastPiecesForTheArea = 40;
// Pieces on the grid's outermost cells are not part of the village's walls.
constexpr int kFirstWallCell = 2;
constexpr int kLastWallCell = 41;
const SRect kWholeGrid(0, 0, 44, 44);
const cv::Point kGridCentre(22, 22);

} // namespace

bool StateGameMatching::_CheckDefense(Robot& robot, std::int32_t limit, bool dropKing, bool dropQueen)
{
    Ravelin::BuildingInfoList& buildings = robot.combatMap.buildings;
    if (!_defenseJudged) {
        SRectList hits;
        const auto addAll = [&](const std::string& key, Ravelin::EBuildingType type, std::int32_t level,
                                bool (StateGameMatching::*accepts)(Robot&, const SRect&)) {
            if (!robot._IsSubSceneMatched(key.c_str(), hits))
                return;
            for (const SRect& hit : hits) {
                if (!accepts || (this->*accepts)(robot, hit))
                    buildings.push_back({type, level, hit.Center().x, hit.Center().y});
            }
        };
        addAll("wizard_6", Ravelin::eWizardTower, 6, &StateGameMatching::_IsWizard6);
        addAll("wizard_7", Ravelin::eWizardTower, 7, &StateGameMatching::_IsWizard7);
        addAll("wizard_8", Ravelin::eWizardTower, 8, nullptr);
        for (std::int32_t level = 6; level <= 8; ++level)
            addAll("mortar_" + std::to_string(level), Ravelin::eMortar, level, nullptr);
        _RecogWalls(robot);
        for (std::int32_t level = 1; level <= 3; ++level)
            addAll("inferno_" + std::to_string(level), Ravelin::eInfernoTower, level, nullptr);

        std::vector<SAXbow> xbows;
        for (std::int32_t level = 1; level <= 4; ++level) {
            for (const char* view : {"_ground", "_left", "_right"}) {
                if (!robot._IsSubSceneMatched(("xbow_" + std::to_string(level) + view).c_str(), hits))
                    continue;
                for (const SRect& hit : hits)
                    xbows.push_back(XBowSeenFrom(view, hit, level));
            }
        }
        MergeXBowViews(xbows);
        for (const SAXbow& xbow : xbows) {
            if (xbow.live)
                buildings.push_back({Ravelin::eXBow, xbow.level, xbow.rect.Center().x, xbow.rect.Center().y});
        }
        _defenseJudged = true;
    }

    const Ravelin::SDefenseInfo& weights = robot.settings.match.skipDefense;
    CombatMapInfo::CountByName counts;
    std::int32_t value = robot.combatMap.CountDefenses(weights, counts);
    std::ostringstream detail;
    for (const auto& [name, count] : counts) {
        if (count > 0)
            detail << ", " << name << ": " << count;
    }
    const auto heroBonus = [&](bool drops, std::int32_t bonus, const char* icon, const char* label) {
        if (drops && bonus != 0 && robot.IsSubSceneMatched(icon)) {
            detail << ", " << label << ": -" << bonus;
            value -= bonus;
        }
    };
    heroBonus(dropKing, weights.BK, "combat_icon_bk", "BK");
    heroBonus(dropQueen, weights.AQ, "combat_icon_aq", "AQ");
    const bool within = value <= limit;
    _skipText = (within ? "Match: " : "Skip: ") + std::to_string(value) + detail.str();
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, _skipText);
    return within;
}

bool StateGameMatching::_IsWizard(Robot& robot, const SRect& hit, const cv::Vec3i& colour, const char* name)
{
    const int column = (hit.left + hit.right) / 2;
    cv::Vec3i sum(0, 0, 0);
    int read = 0;
    for (int row = hit.top; row < hit.bottom; ++row) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (!robot.GetPixelRGB({column, row}, red, green, blue))
            continue;
        sum += cv::Vec3i(red, green, blue);
        ++read;
    }
    const cv::Vec3i average = read == 0 ? cv::Vec3i(0, 0, 0) : sum / read;
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(average[channel] - colour[channel]) > kWizardColourTolerance)
            return false;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG,
                 name << "(" << average[0] << ", " << average[1] << ", " << average[2] << ")");
    return true;
}

bool StateGameMatching::_IsWizard6(Robot& robot, const SRect& hit)
{
    return _IsWizard(robot, hit, kWizard6Colour, "Wizard_6");
}

bool StateGameMatching::_IsWizard7(Robot& robot, const SRect& hit)
{
    return _IsWizard(robot, hit, kWizard7Colour, "Wizard_7");
}

void StateGameMatching::_RecogWalls(Robot& robot)
{
    if (_defenseJudged)
        return;
    SRectList pieces;
    std::array<std::size_t, std::size(kWallTemplates)> counts{};
    SRectList hits;
    for (std::size_t i = 0; i < std::size(kWallTemplates); ++i) {
        for (const char* key : kWallTemplates[i].keys) {
            if (!robot._IsSubSceneMatched(key, hits))
                continue;
            counts[i] = hits.size();
            pieces.insert(pieces.end(), hits.begin(), hits.end());
        }
    }
    std::size_t best = kLeastWallPieces;
    std::int32_t wallLevel = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > best) {
            best = counts[i];
            wallLevel = kWallTemplates[i].level;
        }
    }
    CombatMapInfo& map = robot.combatMap;
    if (wallLevel != 0)
        map.buildings.push_back({Ravelin::eWall, wallLevel});
    map.villageBounds = kWholeGrid;
    map.villageCenter = kGridCentre;
    if (pieces.size() <= kLeastPiecesForTheArea)
        return;
    cv::Point least(kWholeGrid.right, kWholeGrid.bottom);
    cv::Point most(kWholeGrid.left, kWholeGrid.top);
    for (const SRect& piece : pieces) {
        const cv::Point cell = ScreenToGameGrid(piece.Center());
        if (cell.x < kFirstWallCell || cell.x > kLastWallCell || cell.y < kFirstWallCell || cell.y > kLastWallCell)
            continue;
        // The least and the most of each axis move on their own: the first piece is both.
        least = {std::min(least.x, cell.x), std::min(least.y, cell.y)};
        most = {std::max(most.x, cell.x), std::max(most.y, cell.y)};
    }
    map.villageBounds = SRect(least.x, least.y, most.x, most.y);
    map.villageCenter = {(least.x + most.x) / 2, (least.y + most.y) / 2};
}

void StateGameMatching::_HeroesInDropSetting(Robot& robot, std::int32_t kind, bool& dropKing, bool& dropQueen)
{
    dropKing = dropQueen = false;
    const Ravelin::SSetting_combat& combat = robot.settings.combat;
    const Ravelin::SCombatDropSetting* setting = nullptr;
    if (kind == static_cast<std::int32_t>(kTownHallLevel))
        setting = &combat.activeDropSetting;
    else if (kind == static_cast<std::int32_t>(kResources))
        setting = robot.targetActivity == kInactive ? &combat.inactiveDropSetting : &combat.activeDropSetting;
    if (!setting)
        return;
    dropKing = setting->dropBK;
    dropQueen = setting->dropAQ;
}
