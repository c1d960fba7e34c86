#include "assistant/settings/SettingRanges.h"

#include "records/SettingsFields.h"

#include <charconv>
#include <string>
#include <type_traits>

namespace {

// Entries of the Training page's choices, "None" included, counted from 0.
constexpr std::int64_t kLastBarracksTroop = 10;
constexpr std::int64_t kLastDarkBarracksTroop = 6;
constexpr std::int64_t kLastSpell = 5;
constexpr std::int64_t kLastDarkSpell = 3;
constexpr std::int64_t kLastBuilding = 10;
// The longest pause after a troop's drop, in milliseconds.
constexpr std::int64_t kLongestDropDelay = 60000;
// The trophy fields of the search pages take up to this; the border distance is in grid cells.
constexpr std::int64_t kMostTrophies = 6000;
// Entries of the Combat page's hero and castle choices, counted from 0.
constexpr std::int64_t kLastDropTime = 4;
constexpr std::int64_t kLastSkillCondition = 7;
// Entries of the Combat page's spell choices: "Not use", then 1 to 5 casts at most.
constexpr std::int64_t kMostSpellCasts = 5;
// Entries of the Upgrade page's wall choices: gold pays from level 6 to 7 up to 10 to 11, elixir
// from 8 to 9 up.
constexpr std::int64_t kLastGoldWallLevel = 4;
constexpr std::int64_t kLastElixirWallLevel = 2;
// Entries of the Donate page's choice for join requests: deny all, accept all, accept by message.
constexpr std::int64_t kLastJoinRequestHandling = 2;

// A count: anything from 0 on.
constexpr SSettingRange Count(std::string_view field)
{
    return {field, 0, kNoUpperLimit};
}

// A unit the barracks table picks, from the list of the buildings given by their keys.
constexpr SSettingRange Unit(std::string_view field, std::int64_t lastEntry, std::int64_t firstKey,
                             std::int64_t lastKey)
{
    return {field, 0, lastEntry, firstKey, lastKey};
}

constexpr SSettingRange kRanges[] = {
    {"donate.handleType", 0, kLastJoinRequestHandling},

    Count("training.totalUnitCount"),
    {"training.trainingInfoes[].key", 0, kLastBuilding},
    {"training.trainingInfoes[].mType", 0, kLastBuilding},
    Count("training.trainingInfoes[].specialCount"),
    Count("training.trainingInfoes[].specCount2"),
    // Barracks 0 to 3, dark barracks 4 and 5, buildings without controls 6 to 8 (nothing but
    // "None"), the spell factory 9 and the dark spell factory 10.
    Unit("training.trainingInfoes[].specialUnit", kLastBarracksTroop, 0, 3),
    Unit("training.trainingInfoes[].specialUnit", kLastDarkBarracksTroop, 4, 5),
    Unit("training.trainingInfoes[].specialUnit", 0, 6, 8),
    Unit("training.trainingInfoes[].specialUnit", kLastSpell, 9, 9),
    Unit("training.trainingInfoes[].specialUnit", kLastDarkSpell, 10, 10),
    Unit("training.trainingInfoes[].restUnit", kLastBarracksTroop, 0, 3),
    Unit("training.trainingInfoes[].restUnit", kLastDarkBarracksTroop, 4, 5),
    Unit("training.trainingInfoes[].restUnit", 0, 6, 8),
    Unit("training.trainingInfoes[].restUnit", kLastSpell, 9, 9),
    Unit("training.trainingInfoes[].restUnit", kLastDarkSpell, 10, 10),
    Unit("training.trainingInfoes[].specUnit2", kLastBarracksTroop, 0, 3),
    Unit("training.trainingInfoes[].specUnit2", kLastDarkBarracksTroop, 4, 5),
    Unit("training.trainingInfoes[].specUnit2", 0, 6, 8),
    Unit("training.trainingInfoes[].specUnit2", kLastSpell, 9, 9),
    Unit("training.trainingInfoes[].specUnit2", kLastDarkSpell, 10, 10),
    // Hours of the day.
    {"training.boostPeriod0.startTime", 0, 24},
    {"training.boostPeriod0.endTime", 0, 24},
    {"training.boostPeriod1.startTime", 0, 24},
    {"training.boostPeriod1.endTime", 0, 24},
    {"training.startMatchForce", 0, 9},

    {"match.resTrophiesLow", 0, kMostTrophies},
    {"match.resTrophiesHigh", 0, kMostTrophies},
    {"match.resourcePriority", 0, 3},
    {"match.resConditionType", 0, 1},
    Count("match.goldMatch"),
    Count("match.elixirMatch"),
    Count("match.darkElixirMatch"),
    Count("match.goldAndElixirMatch"),
    Count("match.bothGoldAndElixirMatch"),
    Count("match.goldAndElixirMatchInActive"),
    Count("match.darkElixirMatchInActive"),
    Count("match.borderDistanceInActive"),
    {"match.resDiscount", 0, 100},
    {"match.ethTrophiesLow", 0, kMostTrophies},
    {"match.ethTrophiesHigh", 0, kMostTrophies},
    {"match.borderDistance", 3, 15},
    Count("match.trophiesETH"),
    Count("match.ethBatch1.giant"),
    Count("match.ethBatch1.barbarian"),
    Count("match.ethBatch1.archer"),
    Count("match.ethBatch1.minion"),
    Count("match.ethBatch1.wizard"),
    Count("match.ethBatch1.maxTroops"),
    Count("match.ethBatch2.giant"),
    Count("match.ethBatch2.barbarian"),
    Count("match.ethBatch2.archer"),
    Count("match.ethBatch2.minion"),
    Count("match.ethBatch2.wizard"),
    Count("match.ethBatch2.maxTroops"),
    Count("match.ethBatch3.giant"),
    Count("match.ethBatch3.barbarian"),
    Count("match.ethBatch3.archer"),
    Count("match.ethBatch3.minion"),
    Count("match.ethBatch3.wizard"),
    // Only batch 3 chooses between its two entries; the others keep a count of their own.
    {"match.ethBatch3.maxTroops", 0, 1},
    {"match.thlTrophiesLow", 0, kMostTrophies},
    {"match.thlTrophiesHigh", 0, kMostTrophies},
    {"match.townHallLevel", 0, 3},
    Count("match.trophiesTHLevel"),
    Count("match.cupsBelow"),
    Count("match.cupsBelowUpperBound"),
    Count("match.tooManyMatches"),

    {"combat.activeDropSetting.activeDropRage", 0, kMostSpellCasts},
    {"combat.activeDropSetting.activeDropHealing", 0, kMostSpellCasts},
    {"combat.bkDropTime", 0, kLastDropTime},
    {"combat.bkSkillCondition", 0, kLastSkillCondition},
    {"combat.aqDropTime", 0, kLastDropTime},
    {"combat.aqSkillCondition", 0, kLastSkillCondition},
    {"combat.castleDropTime", 0, kLastDropTime},

    Count("tune.policies[].key"),
    {"tune.policies[].troop", 0, Ravelin::kTroopTypeCount - 1},
    Count("tune.policies[].startBatch"),
    {"tune.policies[].subGroupCount", 1, kNoUpperLimit},
    {"tune.policies[].maxPerDirection", 1, kNoUpperLimit},
    {"tune.policies[].delayTimeAfter", 0, kLongestDropDelay},
    {"tune.policies[].minDropPerPoint", 1, kNoUpperLimit},

    {"upgrade.upgradeWallLevel", 0, kLastGoldWallLevel},
    {"upgrade.upgradeWallLevelElixir", 0, kLastElixirWallLevel},
};

template <class T>
concept KeyedMap = requires { typename T::key_type; typename T::mapped_type; };
template <class T>
concept List = !KeyedMap<T> && requires(const T& list) { list.size(); typename T::value_type; };
template <class T>
concept Record = requires(const T& record) { Ravelin::Describe(record, [](const char*, const auto&) {}); };

// Collects the first value out of range; later values change nothing once one is found.
class RangeCheck {
public:
    void operator()(const std::string& path, std::int64_t value)
    {
        if (m_found)
            return;
        const std::optional<SSettingRange> range = FindSettingRange(path);
        if (range && (value < range->lowest || value > range->highest))
            m_found = SSettingOutOfRange{Tamsel::String(path.begin(), path.end()), std::to_string(value),
                                         range->lowest, range->highest};
    }

    std::optional<SSettingOutOfRange> Found() const { return m_found; }

private:
    std::optional<SSettingOutOfRange> m_found;
};

// Every whole number of the record under its path, map keys as "key" of their entry.
template <class T>
void CheckAll(const T& value, const std::string& path, RangeCheck& check)
{
    if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, Ravelin::EBuildingType>) {
        check(path, static_cast<std::int64_t>(value));
    } else if constexpr (KeyedMap<T>) {
        for (const auto& [key, entry] : value) {
            const std::string keyed = path + "[" + std::to_string(key) + "]";
            check(keyed + ".key", key);
            CheckAll(entry, keyed, check);
        }
    } else if constexpr (List<T>) {
        for (std::size_t index = 0; index < value.size(); ++index)
            CheckAll(value[index], path + "[" + std::to_string(index) + "]", check);
    } else if constexpr (Record<T>) {
        Ravelin::Describe(value, [&](const char* name, const auto& member) {
            CheckAll(member, path.empty() ? std::string(name) : path + "." + name, check);
        });
    }
}

} // namespace

std::span<const SSettingRange> SettingRangeTable()
{
    return kRanges;
}

std::optional<SSettingRange> FindSettingRange(std::string_view path)
{
    // The key in a path ("[4]") stands as "[]" in the table; its number picks among ranges that
    // depend on it.
    std::string pattern;
    std::optional<std::int64_t> key;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::size_t close = path[i] == '[' ? path.find(']', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            pattern += path[i];
            continue;
        }
        std::int64_t number = 0;
        const char* first = path.data() + i + 1;
        const char* last = path.data() + close;
        const auto [end, error] = std::from_chars(first, last, number);
        key = error == std::errc() && end == last ? std::optional(number) : std::nullopt;
        pattern += "[]";
        i = close;
    }
    for (const SSettingRange& range : kRanges) {
        if (range.field == pattern && (!key || (*key >= range.firstKey && *key <= range.lastKey)))
            return range;
    }
    return std::nullopt;
}

std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SSetting_Training& training,
                                                        const Ravelin::SSetting_match& match,
                                                        const Ravelin::MapTroopParams& policies)
{
    RangeCheck check;
    CheckAll(training, "training", check);
    CheckAll(match, "match", check);
    CheckAll(policies, "tune.policies", check);
    return check.Found();
}

std::optional<SSettingOutOfRange> FindSettingOutOfRange(const Ravelin::SCOCSettings& settings)
{
    RangeCheck check;
    CheckAll(settings, "", check);
    return check.Found();
}

bool IsBoundedBelowOnly(std::int64_t lowest, std::int64_t highest)
{
    return highest == kNoUpperLimit && lowest > std::numeric_limits<std::int32_t>::min();
}

std::string DescribeSettingOutOfRange(const SSettingOutOfRange& wrong)
{
    std::string text = std::string(wrong.field.c_str()) + " is " + wrong.value + ", allowed ";
    if (IsBoundedBelowOnly(wrong.lowest, wrong.highest))
        return text + "at least " + std::to_string(wrong.lowest);
    return text + std::to_string(wrong.lowest) + " to " + std::to_string(wrong.highest);
}
