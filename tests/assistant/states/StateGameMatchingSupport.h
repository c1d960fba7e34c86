#pragma once

#include "tests/assistant/states/StateTestSupport.h"

#include "assistant/states/StateGameMatching.h"
#include "tools/standin-emulator/game/GameLayers.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Standin::Game::Base;

// A base made by hand for the search to show: its town hall of a level on a grid cell, then the
// pieces a case needs on the cells it chooses, and the loot the panel offers.
class HandMadeBase {
public:
    explicit HandMadeBase(int townHallLevel, cv::Point townHallCell = {22, 22})
    {
        m_base.townHallLevel = townHallLevel;
        m_base.hasDarkElixir = townHallLevel >= 7;
        Put(TownHallKey(townHallLevel), townHallCell, 30, townHallLevel < 7 ? 6 : townHallLevel);
    }

    HandMadeBase& Put(const std::string& key, cv::Point cell, int type, int level, bool filled = false,
                      int fillRows = 0)
    {
        if (!Standin::Game::PlaceOnBase(m_base, key, cell, type, level, filled))
            throw std::logic_error("no room for " + key);
        std::vector<Standin::Game::Placed>& list = type == 41 ? m_base.walls : type == 0 ? m_base.decorations
                                                                                         : m_base.buildings;
        list.back().fillRows = fillRows;
        return *this;
    }
    // Wall pieces of level 9 on the first free cells whose pieces lie wholly inside the screen area.
    HandMadeBase& WallsInside(const cv::Rect& area, int count)
    {
        for (int x = 0; x <= 44 && count > 0; x += 2) {
            for (int y = 0; y <= 44 && count > 0; y += 2) {
                const cv::Rect piece = Standin::Game::Around(Standin::Game::CellPoint({x, y}), {16, 16});
                if ((piece & area) == piece && Standin::Game::PlaceOnBase(m_base, "wall_9_r", {x, y}, 41, 9))
                    --count;
            }
        }
        if (count > 0)
            throw std::logic_error("no room for the walls");
        return *this;
    }
    HandMadeBase& Loot(std::int64_t gold, std::int64_t elixir, std::int64_t darkElixir = 0)
    {
        m_base.gold = gold;
        m_base.elixir = elixir;
        m_base.darkElixir = darkElixir;
        return *this;
    }
    HandMadeBase& Trophies(int win)
    {
        m_base.trophiesWin = win;
        return *this;
    }
    HandMadeBase& WithoutDarkElixir()
    {
        m_base.hasDarkElixir = false;
        return *this;
    }
    const Base& Made() const { return m_base; }

    static std::string TownHallKey(int level)
    {
        switch (level) {
        case 10: return "th_10";
        case 9: return "th_9";
        case 8: return "th_8";
        case 7: return "th_7";
        default: return "th_4_5_6";
        }
    }

private:
    Base m_base;
};

// The search state over the stand-in game: the village with enough gold, the bases a case made by
// hand shown first, and settings that judge by the loot alone until a case asks for more.
class StateGameMatchingTest : public StateTest {
protected:
    static constexpr std::int64_t kPlentyOfGold = 5'000'000;
    static constexpr std::int32_t kPlayerTrophies = 1200;

    StateGameMatchingTest()
    {
        real = {eGameMatching};
        JudgeByLootOnly(Settings());
    }

    StateGameMatching& Search() { return static_cast<StateGameMatching&>(*robot->states.at(eGameMatching)); }

    // Every threshold, discount, defence and border check off; the game's bases all pass.
    static void JudgeByLootOnly(Ravelin::SCOCSettings& s)
    {
        Ravelin::SSetting_match& m = s.match;
        m.bothGoldAndElixirMatch = 0;
        m.goldAndElixirMatchInActive = 0;
        m.skipBorderDistanceInActive = false;
        m.discountConditions = false;
        m.skipDefense.maxBareValue = 0;
        m.skipDefense.maxBareValueInActive = 0;
        s.sys.screenshotMatch = false;
    }

    // The game on its village with the gold for many searches, showing these bases first.
    static ScenarioFile Planned(std::vector<Base> bases, ScenarioFile scenario = ScenarioFile())
    {
        return scenario.With([bases = std::move(bases)](GameModel& m) {
            m.village.stores[Currency::eGold] = kPlentyOfGold;
            m.village.trophies = kPlayerTrophies;
            m.search.planned.assign(bases.begin(), bases.end());
        });
    }

    // The game on the search's result screen with the base, as the robot's next screenshot sees it;
    // the robot stays where it is, so that a test can call the search's judgements one by one, and the
    // search has forgotten the last base.
    void ShowBase(const Base& base)
    {
        GameModel& m = game->Model();
        m.search.base = base;
        m.search.picture.release();
        m.Changed();
        game->Show("matching");
        PassFor(std::chrono::milliseconds(400));
        CopySettings();
        Search()._StartNewBase(*robot);
    }

    // Starts the game and enters the search with the player's trophies as the village read them.
    void StartSearch(const ScenarioFile& scenario, std::int32_t trophies = kPlayerTrophies)
    {
        Start(scenario);
        robot->trophies = trophies;
        Enter(eGameMatching);
    }
};
