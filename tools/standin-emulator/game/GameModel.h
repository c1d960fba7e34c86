#pragma once

#include "tools/standin-emulator/game/Army.h"
#include "tools/standin-emulator/game/Base.h"
#include "tools/standin-emulator/game/Battle.h"
#include "tools/standin-emulator/game/Chat.h"
#include "tools/standin-emulator/game/GameJournal.h"
#include "tools/standin-emulator/game/GameRandom.h"
#include "tools/standin-emulator/game/Village.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game behind the stand-in emulator's screens: the village, the army, the chat, the search
// and the battle, moved on by the game's clock and by what the screens' taps do. Deterministic:
// one seed and the same inputs at the same times give the same game.
//
// The scenario reaches it through names: values to show or test ("gold", "camp" ...), actions
// that transitions perform ("openChat" ...), and the layers that draw parts of it and take the
// taps on them (GameLayers.h).
namespace Standin::Game {

// What a tap has selected, for the screens that follow it (a building's menu, a dialog), and what
// the menu was asked to do with it.
struct Selection {
    enum class EKind { eNone, eBuilding, eWall };
    enum class EAsk { eNone, eUpgrade, eWallGold, eWallElixir, eBoost, eBoostSame, eRearmTraps, eReloadXbows, eReloadInfernos };
    EKind kind = EKind::eNone;
    std::size_t index = 0;
    EAsk ask = EAsk::eNone;
};

// The training panel: open on a page (0 the army, then one page per training building).
struct TrainingPanel {
    std::size_t page = 0;
    bool reinforceDialog = false;
    // The queue's places have cancel buttons; without them a long press on a place cancels it.
    bool cancelButtons = true;
};

// The chat's donate window, open for a request (by its place in the chat).
struct DonateWindow {
    std::size_t request = 0;
    bool filled = false; // the request was filled while the window was open
};

// The search for an opponent: each search and each "next" costs gold and shows another base.
struct Search {
    bool active = false;
    std::uint32_t basesShown = 0; // over the whole game: the index of the next base
    std::optional<Base> base;
    // Bases made by hand that the next searches show, before any generated one.
    std::deque<Base> planned;
    // The base drawn once on the battlefield, for the frames that show it (BaseLayer.cpp).
    mutable cv::Mat picture;
};

class GameModel {
public:
    explicit GameModel(std::uint32_t seed);

    // The game's clock; the first call sets its start. Time never runs backwards.
    void Advance(std::int64_t nowMs);
    std::int64_t Now() const { return m_nowMs; }
    // Grows with every change that shows on a screen, so that a frame can be kept until then.
    std::uint64_t Revision() const { return m_revision; }
    void Changed() { ++m_revision; }

    // A value by name: a number, or the text the game shows for it. None for an unknown name.
    std::optional<std::int64_t> Number(std::string_view name) const;
    std::optional<std::string> Text(std::string_view name) const;
    static bool KnowsValue(std::string_view name);

    // An action by name; false for an unknown name. Actions that do not apply do nothing.
    bool Act(std::string_view action);
    static bool KnowsAction(std::string_view name);

    // Pays for a search and shows the next base; nothing without the gold.
    void NextBase();
    // The loot of the battle with its bonus (a tenth, for a win), added to the village; the
    // trophies won or lost; the army back from the field.
    void ReturnHome();
    std::int64_t BonusGold() const { return battle.Stars() > 0 ? battle.takenGold / 10 : 0; }
    std::int64_t BonusDarkElixir() const { return battle.Stars() > 0 ? battle.takenDarkElixir / 10 : 0; }
    int TrophiesOfBattle() const;
    // What upgrading the selected building or wall costs.
    std::int64_t UpgradeCost() const;
    // A raid on the village while the player is away.
    void BeAttacked();

    Village village = Village::Starting();
    Army army = Army::Starting();
    Chat chat = Chat::Starting();
    GameRandom dice;
    Selection selection;
    Search search;
    Battle battle;
    TrainingPanel training;
    DonateWindow donateWindow;
    GameJournal journal;
    std::uint32_t seed;
    bool shield = false;    // the village's shield, which a search breaks
    bool english = false;   // the game's language
    bool christmas = false; // the Christmas look
    bool whiteScreen = false; // the fault: the clouds between bases never clear
    bool slowSearch = false;  // the fault: the search for an opponent takes long, the clouds last
    bool buttonsOnClouds = false; // the fault: the clouds between bases show the result screen's buttons
    bool dialogOverBase = false;  // the fault, once: a dialog comes over the base being attacked
    bool upgradeCostCovered = false; // a notice lies over the upgrade dialog's cost, which cannot be read

    // What a search costs at the player's town hall.
    std::int64_t SearchCost() const { return 100 * village.townHallLevel - 150; }
    // How long the clouds between two bases last while the game looks for an opponent.
    std::int64_t OpponentSearchMs() const { return slowSearch ? 20000 : 1500; }

private:
    std::int64_t m_nowMs = 0;
    bool m_started = false;
    std::uint64_t m_revision = 1;
};

// A number as the game writes it: groups of three digits apart ("1 234 567").
std::string Grouped(std::int64_t value);

} // namespace Standin::Game
