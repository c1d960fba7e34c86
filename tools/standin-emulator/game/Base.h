#pragma once

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <string>
#include <vector>

// An opponent's base as the search shows it: a town hall, mines, collectors, storages, defences
// and camps on cells of the attack grid, walls on every third cell, decorations on the grass around,
// and the red line that bounds where troops may be dropped. Everything follows from a seed.
namespace Standin::Game {

// One template drawn on the base, its top-left corner on the screen.
struct Placed {
    std::string key;
    cv::Rect rect;
    int type = 0;        // the building's type as the attack's combat map numbers it (30 town hall ...)
    int level = 0;
    bool filled = false; // a collector nobody emptied (pink under it) or a full dark storage
    int fillRows = 0;    // rows of that filling drawn; 0: as many as the game draws
};

struct Base {
    int townHallLevel = 9;
    std::vector<Placed> buildings; // the town hall first
    std::vector<Placed> walls;
    std::vector<Placed> decorations;
    int redLine = 4;               // cells between the grid's edge and the red line
    bool inactive = false;         // its owner leaves the collectors full
    bool hasDarkElixir = false;    // the loot panel has a dark elixir line
    std::int64_t gold = 0;         // the loot it offers
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;
    int trophiesWin = 0;           // trophies won by a victory over it, lost by a defeat
    int trophiesLose = 0;

    // The red line's corners on the screen: it follows the grid's lines `redLine` cells in.
    std::vector<cv::Point> RedLine() const;
    // Whether a troop may be dropped at the screen point: on the grass outside the red line and
    // inside the game's view.
    bool InDeployArea(cv::Point at) const;
    const Placed& TownHall() const { return buildings.front(); }
};

// The base the search shows as its `index`th for a player of the trophies.
Base GenerateBase(std::uint32_t seed, std::uint32_t index, std::int64_t playerTrophies);

// Adds the template centred on the cell to a base made by hand (the town hall first, walls of type
// 41 and decorations of type 0 to their own lists); false where it would touch what the base has
// already or leave the view. The base's loot and flags are the caller's to set.
bool PlaceOnBase(Base& base, const std::string& key, cv::Point cell, int type, int level, bool filled = false);

// The last cell of the attack grid.
inline constexpr int kGridLast = 44;
// The red line's width in pixels: wide enough to stay above 168 on the red channel under a 13 x 13
// blur, as the deploy area is found.
inline constexpr int kRedLineWidth = 9;

} // namespace Standin::Game
