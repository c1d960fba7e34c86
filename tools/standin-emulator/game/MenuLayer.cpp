// The menu of a selected building or wall along the bottom ("menu"), and the dialog its buttons open
// ("dialog"). The menu: the info button always; upgrade; boost and boost-all for training
// buildings; rearm and reload on the town hall while something is spent; the wall's gold and elixir
// upgrades for its level. Its buttons raise "ask"; a tap elsewhere raises "blank". The dialog
// confirms what was asked: "done" when it happened, "reloaded" after a rearm or reload (the town
// hall stays selected, with its other buttons), "needGems" when the stores or the builders fell
// short (the game then asks for gems), "blank" for a tap beside it.
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <opencv2/imgproc.hpp>

namespace Standin::Game {
namespace {

using EAsk = Selection::EAsk;

struct MenuButton {
    std::string key;
    EAsk ask;
};

bool IsTrainingBuilding(const Building& b)
{
    return b.kind == BuildingKind::eBarracks || b.kind == BuildingKind::eDarkBarracks;
}

std::vector<MenuButton> Buttons(const GameModel& model)
{
    std::vector<MenuButton> buttons = {{"building_info", EAsk::eNone}};
    const Selection& s = model.selection;
    if (s.kind == Selection::EKind::eWall && s.index < model.village.walls.size()) {
        const int level = model.village.walls[s.index].level;
        if (level >= 6 && level <= 10)
            buttons.push_back({"upgrade_wall_gold_" + std::to_string(level), EAsk::eWallGold});
        if (level >= 8 && level <= 10)
            buttons.push_back({"upgrade_wall_elixir_" + std::to_string(level), EAsk::eWallElixir});
        return buttons;
    }
    if (s.kind != Selection::EKind::eBuilding || s.index >= model.village.buildings.size())
        return buttons;
    const Building& b = model.village.buildings[s.index];
    if (b.busyUntilMs <= model.Now())
        buttons.push_back({"upgrade_building", EAsk::eUpgrade});
    if (IsTrainingBuilding(b)) {
        buttons.push_back({"boost", EAsk::eBoost});
        buttons.push_back({"boost_same", EAsk::eBoostSame});
    }
    const Village& v = model.village;
    if (b.kind == BuildingKind::eTownHall) {
        if (v.trapsSpent)
            buttons.push_back({"reload_traps", EAsk::eRearmTraps});
        if (v.xbowsEmpty)
            buttons.push_back({"reload_xbow", EAsk::eReloadXbows});
        if (v.infernosEmpty)
            buttons.push_back({"reload_infeno", EAsk::eReloadInfernos});
    }
    return buttons;
}

cv::Rect MenuSlot(std::size_t i)
{
    return {176 + 80 * static_cast<int>(i), 520, 64, 64};
}

class MenuLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        const auto buttons = Buttons(model);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            screen.DrawAt(buttons[i].key, MenuSlot(i).tl());
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        const auto buttons = Buttons(model);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (MenuSlot(i).contains(at)) {
                if (buttons[i].ask == EAsk::eNone)
                    return {true, ""};
                model.selection.ask = buttons[i].ask;
                return {true, "ask"};
            }
        }
        return {true, "blank"};
    }

    std::vector<std::string> Events() const override { return {"ask", "blank"}; }
};

// What the dialog is about; none when the selection does not fit what was asked (a screen shown by
// command, say), and the dialog then only confirms nothing.
EAsk AskOf(const GameModel& model)
{
    const Selection& s = model.selection;
    const bool wall = s.kind == Selection::EKind::eWall && s.index < model.village.walls.size();
    const bool building = s.kind == Selection::EKind::eBuilding && s.index < model.village.buildings.size();
    const bool wallAsk = s.ask == EAsk::eWallGold || s.ask == EAsk::eWallElixir;
    return (wallAsk && wall) || (!wallAsk && building) ? s.ask : EAsk::eNone;
}

// The dialog's confirm button and, for an upgrade, the number area of its cost.
struct DialogLook {
    std::string button;
    std::string costArea; // empty: none
};

DialogLook LookOf(const GameModel& model)
{
    const Selection& s = model.selection;
    switch (AskOf(model)) {
    case EAsk::eUpgrade: {
        const Currency c = model.village.buildings[s.index].currency;
        if (c == Currency::eDarkElixir)
            return {"upgrade_building_confirm_darkelixir", "upgrade_building_darkelixir_confirm"};
        return {c == Currency::eGold ? "upgrade_building_confirm_gold" : "upgrade_building_confirm_elixir",
                "upgrade_building_gold_elixir_confirm"};
    }
    case EAsk::eWallGold: return {"upgrade_building_confirm_gold", "upgrade_building_gold_elixir_confirm"};
    case EAsk::eWallElixir: return {"upgrade_building_confirm_elixir", "upgrade_building_gold_elixir_confirm"};
    case EAsk::eBoost:
    case EAsk::eBoostSame: return {model.village.gems >= Village::kBoostGems ? "use_gem_confirm" : "goto_shop", ""};
    case EAsk::eRearmTraps:
    case EAsk::eReloadXbows:
    case EAsk::eReloadInfernos: return {"generic_dialog_confirm", ""};
    case EAsk::eNone: break;
    }
    return {"generic_dialog_confirm", ""};
}

bool IsReload(EAsk ask)
{
    return ask == EAsk::eRearmTraps || ask == EAsk::eReloadXbows || ask == EAsk::eReloadInfernos;
}

// Rearming or reloading costs a little gold, what the stores have of it.
bool Reload(Village& v, bool& spent)
{
    v.stores.Add(Currency::eGold, -std::min<std::int64_t>(v.stores[Currency::eGold], 5000));
    spent = false;
    return true;
}

// An upgrade carried out, into the journal; `done` as it came.
bool Journaled(const GameModel& model, bool done, const char* what, int level, Currency currency, std::int64_t cost)
{
    if (done)
        model.journal.Write(model.Now(), "upgrade", what, model.selection.index, level, CurrencyName(currency), cost);
    return done;
}

// Carries out what the dialog confirms; false when the game could not.
bool Confirm(GameModel& model)
{
    Village& v = model.village;
    const Selection& s = model.selection;
    const std::int64_t cost = model.UpgradeCost();
    switch (AskOf(model)) {
    case EAsk::eUpgrade: {
        Building& building = v.buildings[s.index];
        const Currency currency = building.currency;
        const bool done = v.Upgrade(building, model.Now());
        return Journaled(model, done, "building", building.level, currency, cost);
    }
    case EAsk::eWallGold:
    case EAsk::eWallElixir: {
        WallPiece& wall = v.walls[s.index];
        const Currency currency = AskOf(model) == EAsk::eWallGold ? Currency::eGold : Currency::eElixir;
        const bool done = v.UpgradeWall(wall, currency);
        return Journaled(model, done, "wall", wall.level, currency, cost);
    }
    case EAsk::eBoost: v.Boost(v.buildings[s.index], model.Now()); return true;
    case EAsk::eBoostSame:
        for (Building& b : v.buildings) {
            if (b.kind == v.buildings[s.index].kind)
                v.Boost(b, model.Now());
        }
        return true;
    case EAsk::eRearmTraps: return Reload(v, v.trapsSpent);
    case EAsk::eReloadXbows: return Reload(v, v.xbowsEmpty);
    case EAsk::eReloadInfernos: return Reload(v, v.infernosEmpty);
    case EAsk::eNone: break;
    }
    return true;
}

class DialogLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        screen.Canvas()(cv::Rect(250, 330, 400, 170)).setTo(cv::Scalar(210, 225, 235));
        const DialogLook look = LookOf(model);
        screen.Draw(look.button);
        if (!look.costArea.empty() && !model.upgradeCostCovered)
            screen.Number(look.costArea, Grouped(model.UpgradeCost()));
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        const DialogLook look = LookOf(model);
        if (!Datagen::FindSubScene(look.button)->place.contains(at))
            return {true, "blank"};
        const bool reload = IsReload(AskOf(model));
        const bool done = Confirm(model);
        model.selection.ask = EAsk::eNone;
        return {true, reload ? "reloaded" : done ? "done" : "needGems"};
    }

    std::vector<std::string> Events() const override { return {"done", "reloaded", "needGems", "blank"}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeMenuLayer()
{
    return std::make_unique<MenuLayer>();
}

std::unique_ptr<GameLayer> MakeDialogLayer()
{
    return std::make_unique<DialogLayer>();
}

} // namespace Standin::Game
