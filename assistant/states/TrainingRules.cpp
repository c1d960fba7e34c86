#include "assistant/states/TrainingRules.h"

#include "engine/text/StringUtil.h"

#include <array>
#include <charconv>

namespace {

constexpr std::int32_t kFirstUnit = 1;
constexpr std::int32_t kLastUnit = 10;

using UnitRow = std::array<std::string_view, kLastUnit>;

constexpr std::array<UnitRow, 4> kUnitNames = {{
    {"Barbarian", "Archer", "Giant", "Goblin", "Wall Breaker", "Balloon", "Wizard", "Healer", "Dragon", "PEKKA"},
    {"Minion", "Hog Rider", "Valkyrie", "Golem", "Witch", "Lava Hound"},
    {"Lightning", "Healing", "Rage", "Jump", "Freeze"},
    {"Poison", "Earthquake", "Haste"},
}};

constexpr SQueueAction Press(std::int32_t ms)
{
    return {ms, 0};
}

constexpr SQueueAction Clicks(std::int32_t count)
{
    return {0, count};
}

// The reconfiguration's actions by slot (rows 1 to 10), one column per kind of building.
constexpr std::array<std::array<SQueueAction, 4>, kLastUnit> kQueuing = {{
    {Press(3000), Press(3000), Clicks(4), Press(3000)},
    {Press(3000), Press(2000), Clicks(4), Press(3000)},
    {Press(2000), Press(2000), Clicks(4), Press(2000)},
    {Press(3000), Clicks(3), Clicks(4), Press(3000)},
    {Press(3000), Clicks(6), Clicks(4), Press(3000)},
    {Press(2000), Clicks(3), Press(2000), Press(2000)},
    {Press(2000), Press(2000), Press(2000), Press(2000)},
    {Clicks(5), Clicks(5), Clicks(5), Clicks(5)},
    {Clicks(3), Clicks(3), Clicks(3), Clicks(3)},
    {Clicks(3), Clicks(3), Clicks(3), Clicks(3)},
}};

constexpr std::array<float, 9> kStartMatchFractions = {0.95f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f};

std::optional<std::int64_t> WholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

bool IsTrainingUnit(std::int32_t unit)
{
    return unit >= kFirstUnit && unit <= kLastUnit;
}

std::string_view TrainingUnitName(ETrainingKind kind, std::int32_t unit)
{
    return IsTrainingUnit(unit) ? kUnitNames[static_cast<std::size_t>(kind)][static_cast<std::size_t>(unit - 1)] : "";
}

SQueueAction TrainingAction(ETrainingKind kind, std::int32_t unit)
{
    if (!IsTrainingUnit(unit))
        return {};
    if (unit >= 8)
        return Clicks(3);
    if (kind == ETrainingKind::eSpellFactory || unit >= 6)
        return Clicks(5);
    return Press(1500);
}

SQueueAction QueuingAction(ETrainingKind kind, std::int32_t unit)
{
    if (!IsTrainingUnit(unit))
        return {};
    return kQueuing[static_cast<std::size_t>(unit - 1)][static_cast<std::size_t>(kind)];
}

std::optional<float> StartMatchFraction(std::int32_t force)
{
    if (force < 1 || force > static_cast<std::int32_t>(kStartMatchFractions.size()))
        return std::nullopt;
    return kStartMatchFractions[static_cast<std::size_t>(force - 1)];
}

bool ReachesStartMatchFill(std::string_view troopCount, float fraction)
{
    const Tamsel::StringVector words = Tamsel::StringUtil::Split(Tamsel::String(troopCount), " ", false);
    if (words.size() != 3 || words[0].size() > words[2].size())
        return false;
    const std::optional<std::int64_t> current = WholeNumber(words[0]);
    const std::optional<std::int64_t> capacity = WholeNumber(words[2]);
    if (!current || !capacity || *current > *capacity || *capacity <= 0)
        return false;
    // In single precision, as the fractions are: 0.8 of 200 is then exactly 160.
    return static_cast<float>(*current) >= fraction * static_cast<float>(*capacity);
}
