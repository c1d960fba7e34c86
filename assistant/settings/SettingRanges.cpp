#include "assistant/settings/SettingRanges.h"

#include <string>

namespace {

// Entries of the Training page's choices, "None" included.
constexpr std::int32_t kBarracksTroopEntries = 11;
constexpr std::int32_t kDarkBarracksTroopEntries = 7;
constexpr std::int32_t kSpellEntries = 6;
constexpr std::int32_t kDarkSpellEntries = 4;
constexpr std::int32_t kLastBuilding = 10;
constexpr std::int32_t kSpellFactory = 9;
constexpr std::int32_t kDarkSpellFactory = 10;
// The longest pause after a troop's drop, in milliseconds.
constexpr std::int32_t kLongestDropDelay = 60000;
// The trophy fields of the search pages take up to this; the border distance is in grid cells.
constexpr std::int32_t kMostTrophies = 6000;
constexpr std::int32_t kNearestBorderDistance = 3;
constexpr std::int32_t kFarthestBorderDistance = 15;
// Entries of the Combat page's hero and castle choices.
constexpr std::int32_t kLastDropTime = 4;
constexpr std::int32_t kLastSkillCondition = 7;

// Collects the first value out of range; later checks change nothing once one is found.
class RangeCheck {
public:
    void operator()(const char* field, std::int64_t value, std::int64_t lowest, std::int64_t highest)
    {
        if (!m_found && (value < lowest || value > highest))
            m_found = SSettingOutOfRange{field, value, lowest, highest};
    }
    void operator()(const Tamsel::String& field, std::int64_t value, std::int64_t lowest, std::int64_t highest)
    {
        (*this)(field.c_str(), value, lowest, highest);
    }
    void Count(const char* field, std::int64_t value) { (*this)(field, value, 0, kNoUpperLimit); }

    std::optional<SSettingOutOfRange> Found() const { return m_found; }

private:
    std::optional<SSettingOutOfRange> m_found;
};

Tamsel::String Keyed(const char* map, std::int32_t key, const char* field)
{
    const std::string text = std::string(map) + "[" + std::to_string(key) + "]." + field;
    return Tamsel::String(text.begin(), text.end());
}

std::int32_t TroopEntriesOf(std::int32_t building)
{
    if (building <= 3)
        return kBarracksTroopEntries;
    if (building <= 5)
        return kDarkBarracksTroopEntries;
    if (building == kSpellFactory)
        return kSpellEntries;
    if (building == kDarkSpellFactory)
        return kDarkSpellEntries;
    return 1; // no controls: nothing but "None"
}

void CheckTraining(const Ravelin::SSetting_Training& training, RangeCheck& check)
{
    check.Count("training.totalUnitCount", training.totalUnitCount);
    check("training.startMatchForce", training.startMatchForce, 0, 9);
    // Hours of the day.
    check("training.boostPeriod0.startTime", training.boostPeriod0.startTime, 0, 24);
    check("training.boostPeriod0.endTime", training.boostPeriod0.endTime, 0, 24);
    check("training.boostPeriod1.startTime", training.boostPeriod1.startTime, 0, 24);
    check("training.boostPeriod1.endTime", training.boostPeriod1.endTime, 0, 24);
    for (const auto& [building, info] : training.trainingInfoes) {
        check(Keyed("training.trainingInfoes", building, "key"), building, 0, kLastBuilding);
        const std::int64_t lastEntry = TroopEntriesOf(building) - 1;
        check(Keyed("training.trainingInfoes", building, "mType"), info.mType, 0, kLastBuilding);
        check(Keyed("training.trainingInfoes", building, "specialCount"), info.specialCount, 0, kNoUpperLimit);
        check(Keyed("training.trainingInfoes", building, "specCount2"), info.specCount2, 0, kNoUpperLimit);
        check(Keyed("training.trainingInfoes", building, "specialUnit"), info.specialUnit, 0, lastEntry);
        check(Keyed("training.trainingInfoes", building, "specUnit2"), info.specUnit2, 0, lastEntry);
        check(Keyed("training.trainingInfoes", building, "restUnit"), info.restUnit, 0, lastEntry);
    }
}

void CheckBatch(const char* name, const Ravelin::SETHBatch& batch, std::int64_t lastMaxTroops, RangeCheck& check)
{
    const std::string prefix = std::string("match.") + name + ".";
    const auto path = [&prefix](const char* field) {
        const std::string text = prefix + field;
        return Tamsel::String(text.begin(), text.end());
    };
    check(path("giant"), batch.giant, 0, kNoUpperLimit);
    check(path("barbarian"), batch.barbarian, 0, kNoUpperLimit);
    check(path("archer"), batch.archer, 0, kNoUpperLimit);
    check(path("minion"), batch.minion, 0, kNoUpperLimit);
    check(path("wizard"), batch.wizard, 0, kNoUpperLimit);
    check(path("maxTroops"), batch.maxTroops, 0, lastMaxTroops);
}

void CheckMatch(const Ravelin::SSetting_match& match, RangeCheck& check)
{
    check("match.resTrophiesLow", match.resTrophiesLow, 0, kMostTrophies);
    check("match.resTrophiesHigh", match.resTrophiesHigh, 0, kMostTrophies);
    check("match.ethTrophiesLow", match.ethTrophiesLow, 0, kMostTrophies);
    check("match.ethTrophiesHigh", match.ethTrophiesHigh, 0, kMostTrophies);
    check("match.thlTrophiesLow", match.thlTrophiesLow, 0, kMostTrophies);
    check("match.thlTrophiesHigh", match.thlTrophiesHigh, 0, kMostTrophies);
    check("match.borderDistance", match.borderDistance, kNearestBorderDistance, kFarthestBorderDistance);
    check("match.resourcePriority", match.resourcePriority, 0, 3);
    check("match.resConditionType", match.resConditionType, 0, 1);
    check("match.townHallLevel", match.townHallLevel, 0, 3);
    check("match.resDiscount", match.resDiscount, 0, 100);
    check.Count("match.goldMatch", match.goldMatch);
    check.Count("match.elixirMatch", match.elixirMatch);
    check.Count("match.darkElixirMatch", match.darkElixirMatch);
    check.Count("match.goldAndElixirMatch", match.goldAndElixirMatch);
    check.Count("match.bothGoldAndElixirMatch", match.bothGoldAndElixirMatch);
    check.Count("match.goldAndElixirMatchInActive", match.goldAndElixirMatchInActive);
    check.Count("match.darkElixirMatchInActive", match.darkElixirMatchInActive);
    check.Count("match.borderDistanceInActive", match.borderDistanceInActive);
    check.Count("match.trophiesETH", match.trophiesETH);
    check.Count("match.trophiesTHLevel", match.trophiesTHLevel);
    check.Count("match.cupsBelow", match.cupsBelow);
    check.Count("match.cupsBelowUpperBound", match.cupsBelowUpperBound);
    check.Count("match.tooManyMatches", match.tooManyMatches);
    // Only batch 3 chooses between its two entries; the others keep a count of their own.
    CheckBatch("ethBatch1", match.ethBatch1, kNoUpperLimit, check);
    CheckBatch("ethBatch2", match.ethBatch2, kNoUpperLimit, check);
    CheckBatch("ethBatch3", match.ethBatch3, 1, check);
}

void CheckTune(const Ravelin::MapTroopParams& policies, RangeCheck& check)
{
    for (const auto& [row, params] : policies) {
        check(Keyed("tune.policies", row, "key"), row, 0, kNoUpperLimit);
        check(Keyed("tune.policies", row, "troop"), params.troop, 0, Ravelin::kTroopTypeCount - 1);
        check(Keyed("tune.policies", row, "startBatch"), params.startBatch, 0, kNoUpperLimit);
        check(Keyed("tune.policies", row, "subGroupCount"), params.subGroupCount, 1, kNoUpperLimit);
        check(Keyed("tune.policies", row, "maxPerDirection"), params.maxPerDirection, 1, kNoUpperLimit);
        check(Keyed("tune.policies", row, "minDropPerPoint"), params.minDropPerPoint, 1, kNoUpperLimit);
        check(Keyed("tune.policies", row, "delayTimeAfter"), params.delayTimeAfter, 0, kLongestDropDelay);
    }
}

void CheckCombat(const Ravelin::SSetting_combat& combat, RangeCheck& check)
{
    check("combat.bkDropTime", combat.bkDropTime, 0, kLastDropTime);
    check("combat.aqDropTime", combat.aqDropTime, 0, kLastDropTime);
    check("combat.castleDropTime", combat.castleDropTime, 0, kLastDropTime);
    check("combat.bkSkillCondition", combat.bkSkillCondition, 0, kLastSkillCondition);
    check("combat.aqSkillCondition", combat.aqSkillCondition, 0, kLastSkillCondition);
}

} // namespace

std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SSetting_Training& training,
                                                        const Ravelin::SSetting_match& match,
                                                        const Ravelin::MapTroopParams& policies)
{
    RangeCheck check;
    CheckTraining(training, check);
    CheckMatch(match, check);
    CheckTune(policies, check);
    return check.Found();
}

std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SCOCSettings& settings)
{
    if (auto wrong = FindSettingOutOfRange(settings.training, settings.match, settings.tune.policies))
        return wrong;
    RangeCheck check;
    CheckCombat(settings.combat, check);
    return check.Found();
}

std::string DescribeSettingOutOfRange(const SSettingOutOfRange& wrong)
{
    std::string text = std::string(wrong.field.c_str()) + " is " + std::to_string(wrong.value) + ", allowed ";
    if (wrong.highest == kNoUpperLimit)
        return text + "at least " + std::to_string(wrong.lowest);
    return text + std::to_string(wrong.lowest) + " to " + std::to_string(wrong.highest);
}
