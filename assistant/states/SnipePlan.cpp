#include "assistant/states/SnipePlan.h"

namespace {

// A substitute for a short kind: while the short kind's spare is below 0 and the substitute's
// above `above`, one pass moves these amounts. A giant counts as five barbarians or archers, a
// minion as two archers, a wizard as four.
struct SSubstitute {
    const char* shortKind;
    const char* substitute;
    std::int32_t above;
    std::int32_t substituteSpare;
    std::int32_t substituteDrop;
    std::int32_t shortSpare;
};

constexpr SSubstitute kSubstitutes[] = {
    {"archer", "minion", 0, -1, 1, 2},   {"archer", "barbarian", 0, -1, 1, 1}, {"barbarian", "giant", 0, -1, 1, 5},
    {"barbarian", "archer", 0, -1, 1, 1}, {"giant", "barbarian", 4, -5, 5, 1},  {"giant", "archer", 4, -5, 5, 1},
    {"minion", "archer", 1, -2, 2, 1},    {"wizard", "archer", 3, -4, 4, 1},
};

// The order in which short kinds are made up for.
constexpr const char* kShortOrder[] = {"archer", "barbarian", "giant", "minion", "wizard"};

} // namespace

Ravelin::SCombatDropSetting EveryTroopDropSetting()
{
    Ravelin::SCombatDropSetting setting;
    for (std::int32_t troop = 0; troop < Ravelin::kTroopTypeCount; ++troop)
        setting.otherTroops[troop] = 1;
    return setting;
}

SSnipeBatchPlan PlanSnipeBatch(const Ravelin::SETHBatch& batch, const CombatMapInfo::CountByName& onBar)
{
    SSnipeBatchPlan plan;
    const std::pair<const char*, std::int32_t> asked[] = {{"giant", batch.giant},
                                                         {"barbarian", batch.barbarian},
                                                         {"archer", batch.archer},
                                                         {"minion", batch.minion},
                                                         {"wizard", batch.wizard}};
    for (const auto& [kind, count] : asked) {
        plan.toDrop[kind] = count;
        const auto shown = onBar.find(kind);
        plan.spare[kind] = shown != onBar.end() ? shown->second - count : (count > 0 ? -count : 0);
    }
    for (const char* kind : kShortOrder) {
        if (plan.spare[kind] >= 0)
            continue;
        plan.shortKinds.push_back(kind);
        for (const SSubstitute& line : kSubstitutes) {
            if (kind != Tamsel::String(line.shortKind))
                continue;
            std::int32_t& shortSpare = plan.spare[kind];
            std::int32_t& substituteSpare = plan.spare[line.substitute];
            while (shortSpare < 0 && substituteSpare > line.above) {
                substituteSpare += line.substituteSpare;
                plan.toDrop[line.substitute] += line.substituteDrop;
                shortSpare += line.shortSpare;
            }
        }
    }
    return plan;
}
