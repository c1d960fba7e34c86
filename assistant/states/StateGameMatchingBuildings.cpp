// The base's town hall, collectors and storages, found by their templates and by the colours under
// them: whether the owner empties the collectors, how far they lie from the border and whether the
// dark elixir storage is full.
#include "assistant/states/StateGameMatching.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/MatchingRules.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

using namespace MatchingRules;

namespace {

// Below this much gold or elixir the owner is taken to be active without looking.
constexpr std::int32_t kLootWorthJudging = 130000;
// A row of collectors stops the scan once this many have been seen.
constexpr std::size_t kEnoughCollectors = 7;
// The troop bar starts here; nothing of the base lies below.
constexpr int kBelowTheBase = 523;
constexpr int kDrawLeft = 25;
constexpr int kDrawUp = 18;

// The elixir collectors by the rows of the activity judgement: their level, templates and the pink
// pixels that make one count as untouched.
struct SCollectorRow {
    std::int32_t level;
    std::initializer_list<const char*> keys;
    std::int32_t deadThreshold;
};
const SCollectorRow kCollectorRows[] = {
    {11, {"mine_elixir_11"}, 2},
    {12, {"mine_elixir_12"}, 2},
    {10, {"mine_elixir_10"}, 2},
    {9, {"mine_elixir_8", "mine_elixir_9"}, 3},
};
// An untouched collector shows a pink filling under it.
constexpr int kPinkRowsAbove = 2;
constexpr int kPinkRowsBelow = 9;
constexpr std::int32_t kFullPink = 5;
constexpr std::size_t kMostFullCollectorsOfAnActiveOwner = 3;
constexpr std::int32_t kDeadCollectorsOfAnInactiveOwner = 4;
constexpr double kDeadShareOfAnInactiveOwner = 0.7;
constexpr std::int32_t kLeastDeadLimit = 2;
constexpr std::int32_t kFullCollectorsOfAnInactiveOwner = 2;
constexpr std::int32_t kNewlyDeadOfANewlyInactiveOwner = 3;

// The dark elixir storage's filling under it.
constexpr int kDarkRows = 15;
constexpr std::int32_t kLeastDarkPixels = 11;
constexpr int kDarkStorageBelowItsImage = 8;

constexpr int kLowestMineLevel = 8;
constexpr int kHighestMineLevel = 12;

bool IsPink(int red, int green, int blue)
{
    return std::abs(red - blue) < 25 && red > 100 && green >= 41 && green <= 99 && blue > 100;
}

bool IsDarkFilling(int red, int green, int blue)
{
    return std::abs(red - green) < 25 && red < 90 && green < 90 && blue < 110;
}

int MiddleColumn(const SRect& hit)
{
    return hit.left + (hit.right - hit.left) / 2;
}

// The hits of all the templates together, those that touch merged into one.
SRectList MergedHits(Robot& robot, std::initializer_list<const char*> keys)
{
    SRectList all;
    SRectList hits;
    for (const char* key : keys) {
        if (robot._IsSubSceneMatched(key, hits))
            all.insert(all.end(), hits.begin(), hits.end());
    }
    GameScene::MergeRects(all);
    return all;
}

std::string Numbered(const char* prefix, int number)
{
    return prefix + std::to_string(number);
}

} // namespace

void StateGameMatching::_DrawCount(std::int32_t count, const cv::Point& at)
{
    if (_sceneCopy)
        _sceneCopy->DrawText(std::to_string(count).c_str(), at, 255, 255, 0, 1, 1.0, 1, 8);
}

void StateGameMatching::_RecogTownHall(Robot& robot)
{
    std::int32_t level = 0;
    SRect hit;
    if (!_FindTownHall(robot, level, hit))
        return;
    const cv::Point centre = hit.Center();
    _AddTownHall(robot, level, centre, CombatMapInfo::DistanceToBorder(ScreenToGameGrid(centre)));
}

void StateGameMatching::_RecogResourceBuildings(Robot& robot)
{
    if ((robot.matchKind & kResources) == 0)
        return;
    Ravelin::BuildingInfoList& buildings = robot.combatMap.buildings;
    SRectList hits;
    const auto addAll = [&](const char* prefix, Ravelin::EBuildingType type) {
        for (int level = kLowestMineLevel; level <= kHighestMineLevel; ++level) {
            if (!robot._IsSubSceneMatched(Numbered(prefix, level).c_str(), hits))
                continue;
            for (const SRect& hit : hits)
                buildings.push_back({type, level, hit.Center().x, hit.Center().y});
        }
    };
    addAll("mine_gold_", Ravelin::eGoldMine);
    if (!_collectorsRecognised)
        addAll("mine_elixir_", Ravelin::eElixirCollector);
    for (const SRect& drill : MergedHits(robot, {"mine_darkelixir_1", "mine_darkelixir_2", "mine_darkelixir_3"}))
        buildings.push_back({Ravelin::eDarkElixirDrill, 1, drill.Center().x, drill.Center().y});
    _CheckDarkElixirStorage(robot, true);
    for (const auto& [key, type] : {std::pair{"storage_gold", Ravelin::eGoldStorage},
                                    std::pair{"storage_elixir", Ravelin::eElixirStorage}}) {
        if (!robot._IsSubSceneMatched(key, hits))
            continue;
        for (const SRect& hit : hits) {
            if (IsInsideGameGrid(hit.Center()))
                buildings.push_back({type, 11, hit.Center().x, hit.Center().y});
        }
    }
}

bool StateGameMatching::_CheckDarkElixirStorage(Robot& robot, bool checkFullness)
{
    if (_darkStorageJudged)
        return false;
    _darkStorageJudged = true;
    SRectList storages;
    SRectList hits;
    std::int32_t level = 1;
    for (int n = 1; n <= 6; ++n) {
        if (!robot._IsSubSceneMatched(Numbered("storage_darkelixir_", n).c_str(), hits))
            continue;
        level = n;
        storages.insert(storages.end(), hits.begin(), hits.end());
    }
    GameScene::MergeRects(storages);
    if (storages.size() != 1) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Can NOT find dark elixir storage...");
        return false;
    }
    const SRect& storage = storages.front();
    const int column = MiddleColumn(storage);
    robot.combatMap.buildings.push_back(
        {Ravelin::eDarkElixirStorage, level, column, storage.bottom + kDarkStorageBelowItsImage});
    if (!checkFullness)
        return true;
    std::int32_t dark = 0;
    for (int row = storage.bottom; row < storage.bottom + kDarkRows; ++row) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (robot.GetPixelRGB({column, row}, red, green, blue) && IsDarkFilling(red, green, blue))
            ++dark;
    }
    _DrawCount(dark, {column - kDrawLeft, storage.bottom + kDarkRows - 1 - kDrawUp});
    if (dark < kLeastDarkPixels) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Dark elixir storage is Not full enough...");
        return false;
    }
    return true;
}

std::int32_t StateGameMatching::_CheckDeadFish(Robot& robot)
{
    if (robot.targetGold < kLootWorthJudging || robot.targetElixir < kLootWorthJudging)
        return kActive;
    _collectorsRecognised = true;
    std::size_t total = 0;
    std::int32_t dead = 0;
    std::int32_t full = 0;
    std::int32_t newlyDead = 0;
    for (const SCollectorRow& row : kCollectorRows) {
        const SRectList collectors = MergedHits(robot, row.keys);
        total += collectors.size();
        for (const SRect& collector : collectors) {
            robot.combatMap.buildings.push_back(
                {Ravelin::eElixirCollector, row.level, collector.Center().x, collector.Center().y});
            const int column = MiddleColumn(collector);
            std::int32_t pink = 0;
            int lastRow = collector.bottom - kPinkRowsAbove - 1;
            for (int y = collector.bottom - kPinkRowsAbove; y <= collector.bottom + kPinkRowsBelow && y < kBelowTheBase;
                 ++y) {
                lastRow = y;
                int red = 0;
                int green = 0;
                int blue = 0;
                if (robot.GetPixelRGB({column, y}, red, green, blue) && IsPink(red, green, blue))
                    ++pink;
            }
            if (pink >= row.deadThreshold)
                ++dead;
            // A single pink pixel is a collector just left alone, not yet filling up.
            if (pink == 1)
                ++newlyDead;
            else if (pink >= kFullPink)
                ++full;
            _DrawCount(pink, {column - kDrawLeft, lastRow - kDrawUp});
        }
        if (total >= kEnoughCollectors)
            break;
    }
    const bool deadFishMark = robot.IsSubSceneMatched("combat_dead_fish");
    if (dead == 0) {
        const std::size_t fullImages = MergedHits(robot, {"mine_e_12_2", "mine_e_11", "mine_e_12"}).size();
        if (fullImages + (deadFishMark ? 1 : 0) > kMostFullCollectorsOfAnActiveOwner)
            return kInactive;
    }
    if (deadFishMark) {
        ++dead;
        ++newlyDead;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "TotalCount: " << total << ", Sum_dead: " << dead << ", Sum_full: " << full
                                                         << ", Sum_new_dead: " << newlyDead);
    const std::int32_t deadLimit =
        std::max(kLeastDeadLimit, static_cast<std::int32_t>(static_cast<double>(total) * kDeadShareOfAnInactiveOwner));
    if (dead >= kDeadCollectorsOfAnInactiveOwner || dead >= deadLimit || full >= kFullCollectorsOfAnInactiveOwner)
        return kInactive;
    if (newlyDead >= kNewlyDeadOfANewlyInactiveOwner && robot.IsSubSceneMatched("storage_elixir_empty"))
        return kNewlyInactive;
    return kActive;
}

bool StateGameMatching::_CalculateAverageBorderDistanceInActive(Robot& robot, float limit)
{
    std::int32_t sum = 0;
    std::int32_t count = 0;
    SRectList hits;
    for (const char* prefix : {"mine_gold_", "mine_elixir_"}) {
        for (int level = kLowestMineLevel; level <= kHighestMineLevel; ++level) {
            if (!robot._IsSubSceneMatched(Numbered(prefix, level).c_str(), hits))
                continue;
            for (const SRect& hit : hits) {
                const cv::Point cell = ScreenToGameGrid(hit.Center()) + cv::Point(1, 1);
                sum += CombatMapInfo::DistanceToBorder(cell);
                ++count;
            }
        }
    }
    const float average = count == 0 ? 0.0f : static_cast<float>(sum) / static_cast<float>(count);
    if (limit >= average)
        return true;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Average Border Distance: " << average << " > " << limit);
    return false;
}
