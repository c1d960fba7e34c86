#include "tools/standin-emulator/game/GameModel.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

namespace Standin::Game {
namespace {

struct ValueEntry {
    std::function<std::int64_t(const GameModel&)> number;
    // The text; none: the number written in groups.
    std::function<std::string(const GameModel&)> text;
};

const std::map<std::string, ValueEntry, std::less<>>& Values()
{
    static const std::map<std::string, ValueEntry, std::less<>> values = {
        {"gold", {[](const GameModel& m) { return m.village.stores[Currency::eGold]; }, {}}},
        {"elixir", {[](const GameModel& m) { return m.village.stores[Currency::eElixir]; }, {}}},
        {"darkElixir", {[](const GameModel& m) { return m.village.stores[Currency::eDarkElixir]; }, {}}},
        {"gems", {[](const GameModel& m) { return m.village.gems; }, {}}},
        {"trophies",
         {[](const GameModel& m) { return m.village.trophies; },
          [](const GameModel& m) { return std::to_string(m.village.trophies); }}},
        {"freeBuilders",
         {[](const GameModel& m) { return m.village.FreeBuilders(m.Now()); },
          [](const GameModel& m) {
              return std::to_string(m.village.FreeBuilders(m.Now())) + "/" + std::to_string(m.village.builders);
          }}},
        {"camp",
         {[](const GameModel& m) { return m.army.Housing(); },
          [](const GameModel& m) {
              return std::to_string(m.army.Housing()) + " / " + std::to_string(m.army.campCapacity);
          }}},
        {"campFull", {[](const GameModel& m) { return m.army.CampFull() ? 1 : 0; }, {}}},
        {"requestsWaiting", {[](const GameModel& m) { return m.chat.unseen && !m.chat.requests.empty() ? 1 : 0; }, {}}},
        {"english", {[](const GameModel& m) { return m.english ? 1 : 0; }, {}}},
        {"whiteScreen", {[](const GameModel& m) { return m.whiteScreen ? 1 : 0; }, {}}},
        {"opponentSearchMs", {[](const GameModel& m) { return m.OpponentSearchMs(); }, {}}},
        {"buttonsOnClouds", {[](const GameModel& m) { return m.buttonsOnClouds ? 1 : 0; }, {}}},
        {"dialogOverBase", {[](const GameModel& m) { return m.dialogOverBase ? 1 : 0; }, {}}},
        {"searchCost", {[](const GameModel& m) { return m.SearchCost(); }, {}}},
        {"canSearch", {[](const GameModel& m) { return m.village.stores[Currency::eGold] >= m.SearchCost() ? 1 : 0; }, {}}},
        {"shield", {[](const GameModel& m) { return m.shield ? 1 : 0; }, {}}},
        // The loot still to take from the base, and what the battle took.
        {"lootGold", {[](const GameModel& m) { return m.search.base ? m.search.base->gold - m.battle.takenGold : 0; }, {}}},
        {"lootElixir",
         {[](const GameModel& m) { return m.search.base ? m.search.base->elixir - m.battle.takenElixir : 0; }, {}}},
        {"lootDarkElixir",
         {[](const GameModel& m) { return m.search.base ? m.search.base->darkElixir - m.battle.takenDarkElixir : 0; }, {}}},
        {"wonGold", {[](const GameModel& m) { return m.battle.takenGold; }, {}}},
        {"wonElixir", {[](const GameModel& m) { return m.battle.takenElixir; }, {}}},
        {"wonDarkElixir", {[](const GameModel& m) { return m.battle.takenDarkElixir; }, {}}},
        {"wonTrophies",
         {[](const GameModel& m) { return std::abs(m.TrophiesOfBattle()); },
          [](const GameModel& m) { return std::to_string(std::abs(m.TrophiesOfBattle())); }}},
        {"bonusGold", {[](const GameModel& m) { return m.BonusGold(); }, {}}},
        {"bonusDarkElixir", {[](const GameModel& m) { return m.BonusDarkElixir(); }, {}}},
        {"battleStarted", {[](const GameModel& m) { return m.battle.started ? 1 : 0; }, {}}},
        {"upgradeCost", {[](const GameModel& m) { return m.UpgradeCost(); }, {}}},
        {"battleEnded", {[](const GameModel& m) { return m.battle.ended ? 1 : 0; }, {}}},
        {"stars", {[](const GameModel& m) { return m.battle.Stars(); }, {}}},
        // The player's stores as the battle shows them: with the loot taken so far.
        {"battleGold", {[](const GameModel& m) { return m.village.stores[Currency::eGold] + m.battle.takenGold; }, {}}},
        {"battleElixir",
         {[](const GameModel& m) { return m.village.stores[Currency::eElixir] + m.battle.takenElixir; }, {}}},
        {"battleDarkElixir",
         {[](const GameModel& m) { return m.village.stores[Currency::eDarkElixir] + m.battle.takenDarkElixir; }, {}}},
        {"lootTrophies", {[](const GameModel& m) { return m.search.base ? m.search.base->trophiesWin : 0; }, {}}},
        {"baseHasDarkElixir", {[](const GameModel& m) { return m.search.base && m.search.base->hasDarkElixir ? 1 : 0; }, {}}},
    };
    return values;
}

using Action = std::function<void(GameModel&)>;

const std::map<std::string, Action, std::less<>>& Actions()
{
    static const std::map<std::string, Action, std::less<>> actions = {
        {"openChat", [](GameModel& m) { m.chat.unseen = false; }},
        {"openTraining",
         [](GameModel& m) {
             m.training.page = 0;
             m.training.reinforceDialog = false;
         }},
        {"beAttacked", [](GameModel& m) { m.BeAttacked(); }},
        {"deselect", [](GameModel& m) { m.selection = {}; }},
        {"breakShield", [](GameModel& m) { m.shield = false; }},
        {"search", [](GameModel& m) { m.NextBase(); }},
        {"surrender", [](GameModel& m) { m.battle.Surrender(); }},
        {"returnHome", [](GameModel& m) { m.ReturnHome(); }},
        {"endSearch", [](GameModel& m) { m.ReturnHome(); }},
        {"dialogOverBaseShown", [](GameModel& m) { m.dialogOverBase = false; }},
    };
    return actions;
}

} // namespace

std::string Grouped(std::int64_t value)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

GameModel::GameModel(std::uint32_t seed) : dice(seed), seed(seed) {}

void GameModel::NextBase()
{
    if (village.stores[Currency::eGold] < SearchCost())
        return;
    village.stores.Add(Currency::eGold, -SearchCost());
    search.active = true;
    if (search.planned.empty()) {
        search.base = GenerateBase(seed, search.basesShown++, village.trophies);
    } else {
        search.base = std::move(search.planned.front());
        search.planned.pop_front();
    }
    search.picture.release();
    battle = Battle();
    battle.townHallAt = static_cast<int>(dice.Between(30, 70));
    journal.Write(m_nowMs, "search", search.base->gold, search.base->elixir, search.base->darkElixir, SearchCost());
}

std::int64_t GameModel::UpgradeCost() const
{
    switch (selection.kind) {
    case Selection::EKind::eBuilding:
        return selection.index < village.buildings.size() ? village.buildings[selection.index].upgradeCost : 0;
    case Selection::EKind::eWall:
        return selection.index < village.walls.size() ? village.WallCostNow(village.walls[selection.index].level) : 0;
    case Selection::EKind::eNone: break;
    }
    return 0;
}

void GameModel::BeAttacked()
{
    // The attacker takes a fifth of what the stores hold, and the village gets a shield.
    std::array<std::int64_t, 3> taken{};
    for (const Currency c : {Currency::eGold, Currency::eElixir, Currency::eDarkElixir})
        taken[static_cast<std::size_t>(c)] = -village.stores.Add(c, -village.stores[c] / 5);
    journal.Write(m_nowMs, "attacked", taken[0], taken[1], taken[2]);
    village.trophies = std::max<std::int64_t>(village.trophies - 20, 0);
    village.trapsSpent = true;
    village.xbowsEmpty = true;
    village.infernosEmpty = true;
    shield = true;
}

int GameModel::TrophiesOfBattle() const
{
    if (!search.base)
        return 0;
    return battle.Stars() > 0 ? search.base->trophiesWin : -search.base->trophiesLose;
}

void GameModel::ReturnHome()
{
    if (battle.started) {
        journal.Write(m_nowMs, "result", battle.Stars(), battle.takenGold, battle.takenElixir, battle.takenDarkElixir,
                      BonusGold(), BonusDarkElixir(), TrophiesOfBattle());
        village.stores.Add(Currency::eGold, battle.takenGold + BonusGold());
        village.stores.Add(Currency::eElixir, battle.takenElixir + BonusGold());
        village.stores.Add(Currency::eDarkElixir, battle.takenDarkElixir + BonusDarkElixir());
        village.trophies = std::max<std::int64_t>(village.trophies + TrophiesOfBattle(), 0);
        if (battle.castleDropped)
            army.castle.clear();
    }
    battle = Battle();
    search.active = false;
    search.base.reset();
    search.picture.release();
}

void GameModel::Advance(std::int64_t nowMs)
{
    if (!m_started) {
        m_started = true;
        m_nowMs = nowMs;
        return;
    }
    if (nowMs <= m_nowMs)
        return;
    std::vector<bool> boosted;
    for (const Building& b : village.buildings) {
        if (b.kind == BuildingKind::eBarracks || b.kind == BuildingKind::eDarkBarracks)
            boosted.push_back(b.boostedUntilMs > m_nowMs);
    }
    village.Advance(m_nowMs, nowMs);
    if (search.base)
        battle.Advance(m_nowMs, nowMs, *search.base);
    army.Advance(m_nowMs, nowMs, boosted);
    chat.Advance(m_nowMs, nowMs, dice);
    m_nowMs = nowMs;
    Changed();
}

std::optional<std::int64_t> GameModel::Number(std::string_view name) const
{
    const auto found = Values().find(name);
    if (found == Values().end())
        return std::nullopt;
    return found->second.number(*this);
}

std::optional<std::string> GameModel::Text(std::string_view name) const
{
    const auto found = Values().find(name);
    if (found == Values().end())
        return std::nullopt;
    return found->second.text ? found->second.text(*this) : Grouped(found->second.number(*this));
}

bool GameModel::KnowsValue(std::string_view name)
{
    return Values().contains(name);
}

bool GameModel::Act(std::string_view action)
{
    const auto found = Actions().find(action);
    if (found == Actions().end())
        return false;
    found->second(*this);
    Changed();
    return true;
}

bool GameModel::KnowsAction(std::string_view name)
{
    return Actions().contains(name);
}

} // namespace Standin::Game
