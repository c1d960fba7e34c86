#include "tools/standin-emulator/game/Army.h"

#include <algorithm>
#include <iterator>

namespace Standin::Game {
namespace {

constexpr UnitKind kBarracks[] = {
    {"barbarian", 1, Currency::eElixir, 50},    {"archer", 1, Currency::eElixir, 100},
    {"giant", 5, Currency::eElixir, 1250},      {"goblin", 1, Currency::eElixir, 80},
    {"wallbreaker", 2, Currency::eElixir, 1500}, {"balloon", 5, Currency::eElixir, 2500},
    {"wizard", 4, Currency::eElixir, 1800},     {"healer", 14, Currency::eElixir, 6000},
    {"dragon", 20, Currency::eElixir, 30000},   {"PEKKA", 25, Currency::eElixir, 35000},
};
constexpr UnitKind kDarkBarracks[] = {
    {"minion", 2, Currency::eDarkElixir, 7},   {"hogrider", 5, Currency::eDarkElixir, 50},
    {"valkyrie", 8, Currency::eDarkElixir, 90}, {"golem", 30, Currency::eDarkElixir, 500},
    {"witch", 12, Currency::eDarkElixir, 300},  {"lavahound", 30, Currency::eDarkElixir, 450},
};
constexpr UnitKind kSpellFactory[] = {
    {"lightning", 1, Currency::eElixir, 15000}, {"healing", 1, Currency::eElixir, 15000},
    {"rage", 1, Currency::eElixir, 23000},      {"jump", 1, Currency::eElixir, 23000},
    {"freeze", 1, Currency::eElixir, 26000},
};
constexpr UnitKind kDarkSpellFactory[] = {
    {"poison", 1, Currency::eDarkElixir, 95}, {"earthquake", 1, Currency::eDarkElixir, 125},
    {"haste", 1, Currency::eDarkElixir, 80},
};

template <std::size_t N>
const UnitKind* Pick(const UnitKind (&table)[N], int slot)
{
    return slot >= 1 && slot <= static_cast<int>(N) ? &table[slot - 1] : nullptr;
}

bool IsSpellFactory(TrainingKind kind)
{
    return kind == TrainingKind::eSpellFactory || kind == TrainingKind::eDarkSpellFactory;
}

} // namespace

const UnitKind* UnitOf(TrainingKind kind, int slot)
{
    switch (kind) {
    case TrainingKind::eBarracks: return Pick(kBarracks, slot);
    case TrainingKind::eDarkBarracks: return Pick(kDarkBarracks, slot);
    case TrainingKind::eSpellFactory: return Pick(kSpellFactory, slot);
    case TrainingKind::eDarkSpellFactory: return Pick(kDarkSpellFactory, slot);
    }
    return nullptr;
}

int HousingOf(const std::string& name)
{
    for (const auto kind : {TrainingKind::eBarracks, TrainingKind::eDarkBarracks}) {
        for (int slot = 1; const UnitKind* unit = UnitOf(kind, slot); ++slot) {
            if (name == unit->name)
                return unit->housing;
        }
    }
    return 1;
}

int TrainingBuilding::QueuedHousing() const
{
    int housing = 0;
    for (const QueueEntry& entry : queue) {
        if (const UnitKind* unit = UnitOf(kind, entry.slot))
            housing += unit->housing * entry.count;
    }
    return housing;
}

Army Army::Starting()
{
    Army army;
    army.troops = {{"barbarian", 60}, {"archer", 80}, {"giant", 8}, {"goblin", 10}, {"wallbreaker", 5}};
    army.spells = {{"lightning", 1}, {"rage", 2}, {"healing", 2}};
    for (const TrainingKind kind : {TrainingKind::eBarracks, TrainingKind::eBarracks, TrainingKind::eBarracks,
                                    TrainingKind::eBarracks, TrainingKind::eDarkBarracks, TrainingKind::eDarkBarracks,
                                    TrainingKind::eSpellFactory, TrainingKind::eDarkSpellFactory}) {
        TrainingBuilding building;
        building.kind = kind;
        army.buildings.push_back(building);
    }
    return army;
}

int Army::Housing() const
{
    int housing = 0;
    for (const auto& [name, count] : troops)
        housing += HousingOf(name) * count;
    return housing;
}

int Army::SpellHousing() const
{
    int housing = 0;
    for (const auto& [name, count] : spells)
        housing += count;
    return housing;
}

int Army::Queue(std::size_t building, int slot, int count, Stores& stores)
{
    if (building >= buildings.size())
        return 0;
    TrainingBuilding& b = buildings[building];
    const UnitKind* unit = UnitOf(b.kind, slot);
    if (!unit || !b.available)
        return 0;
    int queued = 0;
    while (queued < count && stores[unit->currency] >= unit->cost &&
           b.QueuedHousing() + unit->housing <= TrainingBuilding::kQueueHousing) {
        if (b.queue.empty() || b.queue.back().slot != slot) {
            if (b.queue.size() >= TrainingBuilding::kQueueSlots)
                break;
            b.queue.push_back({slot, 0});
        }
        ++b.queue.back().count;
        stores.Add(unit->currency, -unit->cost);
        ++queued;
    }
    return queued;
}

bool Army::Cancel(std::size_t building, std::size_t entry, Stores& stores)
{
    if (building >= buildings.size() || entry >= buildings[building].queue.size())
        return false;
    TrainingBuilding& b = buildings[building];
    const QueueEntry removed = b.queue[entry];
    if (const UnitKind* unit = UnitOf(b.kind, removed.slot))
        stores.Add(unit->currency, unit->cost * removed.count);
    b.queue.erase(b.queue.begin() + static_cast<std::ptrdiff_t>(entry));
    if (entry == 0)
        b.progressMs = 0;
    return true;
}

void Army::Advance(std::int64_t fromMs, std::int64_t toMs, const std::vector<bool>& boosted)
{
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        TrainingBuilding& b = buildings[i];
        std::int64_t time = std::max<std::int64_t>(toMs - fromMs, 0) * (i < boosted.size() && boosted[i] ? 4 : 1);
        while (time > 0 && !b.queue.empty()) {
            const UnitKind& unit = *UnitOf(b.kind, b.queue.front().slot);
            const bool spell = IsSpellFactory(b.kind);
            // A full camp holds the unit back until room is made.
            if ((spell ? SpellHousing() + unit.housing > spellCapacity : Housing() + unit.housing > campCapacity))
                break;
            const std::int64_t needed = unit.housing * kTrainMsPerHousing - b.progressMs;
            if (time < needed) {
                b.progressMs += time;
                break;
            }
            time -= needed;
            b.progressMs = 0;
            ++(spell ? spells : troops)[unit.name];
            if (--b.queue.front().count == 0)
                b.queue.pop_front();
        }
    }
    if (castleFillsAtMs >= 0 && toMs >= castleFillsAtMs) {
        castleFillsAtMs = -1;
        castle = {{"wizard", 4}, {"archer", 9}};
    }
}

void Army::AskReinforcement(std::int64_t nowMs)
{
    if (castleFillsAtMs < 0 && castle.empty())
        castleFillsAtMs = nowMs + kReinforcementMs;
}

bool Army::Take(const std::string& troop)
{
    const auto found = troops.find(troop);
    if (found == troops.end() || found->second == 0)
        return false;
    if (--found->second == 0)
        troops.erase(found);
    return true;
}

} // namespace Standin::Game
