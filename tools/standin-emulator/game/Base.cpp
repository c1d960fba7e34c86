#include "tools/standin-emulator/game/Base.h"

#include "tools/datagen/SceneCatalog.h"
#include "tools/standin-emulator/game/GameLayers.h"
#include "tools/standin-emulator/game/GameRandom.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace Standin::Game {
namespace {

constexpr int kCentre = 22;
constexpr int kWallSpacing = 2;     // cells between wall pieces: 17 pixels across, so they never touch
constexpr int kBuildingSpacing = 6; // cells between building slots
// Nothing of the base is drawn this low: the troop bar's counts start at row 529.
constexpr int kLowestRow = 522;

struct Layout {
    std::vector<cv::Rect> taken;

    // Takes the rectangle when it keeps a pixel's gap to everything taken and stays in the view.
    bool Take(const cv::Rect& rect)
    {
        const cv::Rect view(0, 0, Datagen::kFrameWidth, kLowestRow);
        if ((rect & view) != rect)
            return false;
        for (const cv::Rect& other : taken) {
            const cv::Rect grown(other.x - 1, other.y - 1, other.width + 2, other.height + 2);
            if ((rect & grown).area() > 0)
                return false;
        }
        taken.push_back(rect);
        return true;
    }
};

int Chebyshev(cv::Point cell)
{
    return std::max(std::abs(cell.x - kCentre), std::abs(cell.y - kCentre));
}

const Datagen::SubSceneDescription& Desc(const std::string& key)
{
    return *Datagen::FindSubScene(key);
}

// Places the template centred on the cell when it fits.
bool Put(Layout& layout, std::vector<Placed>& into, const std::string& key, cv::Point cell, int type, int level,
         bool filled = false)
{
    const cv::Rect rect = Around(CellPoint(cell), Desc(key).place.size());
    // A collector's pink and a dark storage's filling lie in the rows below it: keep them free.
    const cv::Rect claimed(rect.x, rect.y, rect.width, rect.height + (type == 39 || type == 44 ? 16 : 0));
    if (!layout.Take(claimed))
        return false;
    into.push_back({key, rect, type, level, filled});
    return true;
}

std::string TownHallKey(int level, GameRandom& dice)
{
    switch (level) {
    case 10: return dice.OneIn(2) ? "th_10" : "th_10_bottom";
    case 9: return dice.OneIn(3) ? "th_9_2" : "th_9";
    case 8: return dice.OneIn(2) ? "th_8" : "th_8_bottom";
    case 7: return "th_7";
    default: return "th_4_5_6";
    }
}

// The wall image of a level whose hits the search counts for that level last, so that all pieces
// of a base count together.
std::string LastCountedWallKey(int level)
{
    switch (level) {
    case 6: return "wall_6_r";
    case 7: return "wall_7_r";
    case 8: return "wall_8_r";
    case 9: return "wall_9_r";
    case 10: return "wall_10_r";
    default: return "wall_11_l_2";
    }
}

struct Kind {
    std::string key;
    int type;
    int level;
};

} // namespace

std::vector<cv::Point> Base::RedLine() const
{
    const int near = redLine;
    const int far = kGridLast - redLine;
    return {CellPoint({near, near}), CellPoint({far, near}), CellPoint({far, far}), CellPoint({near, far})};
}

bool PlaceOnBase(Base& base, const std::string& key, cv::Point cell, int type, int level, bool filled)
{
    Layout layout;
    for (const std::vector<Placed>* placed : {&base.buildings, &base.walls, &base.decorations}) {
        for (const Placed& piece : *placed)
            layout.taken.push_back(piece.rect);
    }
    std::vector<Placed>& into = type == 41 ? base.walls : type == 0 ? base.decorations : base.buildings;
    return Put(layout, into, key, cell, type, level, filled);
}

bool Base::InDeployArea(cv::Point at) const
{
    if (at.x < 0 || at.y < 0 || at.x >= Datagen::kFrameWidth || at.y >= kLowestRow)
        return false;
    // Outside the red line as it is drawn, and clear of its width: the screen's cells are rounded
    // down both ways, so the line's own cells would not bound it evenly on all four sides.
    const std::vector<cv::Point> line = RedLine();
    return cv::pointPolygonTest(line, cv::Point2f(at), true) < -kRedLineWidth / 2.0;
}

Base GenerateBase(std::uint32_t seed, std::uint32_t index, std::int64_t playerTrophies)
{
    GameRandom dice(seed * 7919u + index * 104729u + 17u);
    Base base;
    // Players of more trophies meet higher town halls.
    const int highest = playerTrophies >= 1400 ? 10 : playerTrophies >= 800 ? 9 : 8;
    base.townHallLevel = static_cast<int>(dice.Between(5, highest));
    const int th = base.townHallLevel;
    base.inactive = dice.OneIn(3);
    base.hasDarkElixir = th >= 7;
    base.redLine = static_cast<int>(dice.Between(3, 5));
    Layout layout;

    // The town hall in the middle, or (one base in four) out near the border for a snipe.
    std::vector<cv::Point> slots;
    for (int x = kCentre - 2 * kBuildingSpacing; x <= kCentre + 2 * kBuildingSpacing; x += kBuildingSpacing)
        for (int y = kCentre - 2 * kBuildingSpacing; y <= kCentre + 2 * kBuildingSpacing; y += kBuildingSpacing)
            slots.push_back({x, y});
    cv::Point hall(kCentre, kCentre);
    if (dice.OneIn(4)) {
        const int near = base.redLine + 3;
        const int along = static_cast<int>(dice.Between(10, 34));
        const cv::Point sides[] = {{near, along}, {along, near}, {kGridLast - near, along}, {along, kGridLast - near}};
        hall = sides[dice.Between(0, 3)];
    }
    Put(layout, base.buildings, TownHallKey(th, dice), hall, 30, std::min(th, 10) < 7 ? 6 : th);

    std::vector<Kind> kinds;
    const int mines = static_cast<int>(dice.Between(3, 5));
    for (int i = 0; i < mines; ++i) {
        const int level = static_cast<int>(dice.Between(8, 12));
        kinds.push_back({"mine_gold_" + std::to_string(level), 38, level});
        const int elixirLevel = static_cast<int>(dice.Between(8, 12));
        // An untouched collector shows its pink, or (now and then) the look of a full one.
        const char* full[] = {"mine_e_11", "mine_e_12", "mine_e_12_2"};
        if (base.inactive && dice.OneIn(4))
            kinds.push_back({full[dice.Between(0, 2)], 39, elixirLevel < 11 ? 11 : elixirLevel});
        else
            kinds.push_back({"mine_elixir_" + std::to_string(elixirLevel), 39, elixirLevel});
    }
    if (th >= 8) {
        for (int i = 0, n = static_cast<int>(dice.Between(1, 2)); i < n; ++i)
            kinds.push_back({"mine_darkelixir_" + std::to_string(dice.Between(1, 3)), 40, 1});
    }
    kinds.push_back({"storage_gold", 42, 11});
    kinds.push_back({base.inactive ? "storage_elixir" : (dice.OneIn(4) ? "storage_elixir_empty" : "storage_elixir"), 43, 11});
    if (base.hasDarkElixir) {
        const int level = static_cast<int>(dice.Between(1, 6));
        kinds.push_back({"storage_darkelixir_" + std::to_string(level), 44, level});
    }
    for (int i = 0, n = static_cast<int>(dice.Between(1, 3)); i < n; ++i) {
        const int level = static_cast<int>(dice.Between(6, 8));
        kinds.push_back({"wizard_" + std::to_string(level), 31, level});
    }
    for (int i = 0, n = static_cast<int>(dice.Between(1, 2)); i < n; ++i) {
        const int level = static_cast<int>(dice.Between(6, 8));
        kinds.push_back({"mortar_" + std::to_string(level), 37, level});
    }
    if (th >= 9) {
        for (int i = 0, n = static_cast<int>(dice.Between(0, 2)); i < n; ++i) {
            const char* views[] = {"_ground", "_left", "_right"};
            kinds.push_back({"xbow_" + std::to_string(dice.Between(1, 4)) + views[dice.Between(0, 2)], 32, 1});
        }
    }
    if (th >= 10) {
        for (int i = 0, n = static_cast<int>(dice.Between(1, 2)); i < n; ++i) {
            const int level = static_cast<int>(dice.Between(1, 3));
            kinds.push_back({"inferno_" + std::to_string(level), 33, level});
        }
    }
    kinds.push_back({"camp_" + std::to_string(dice.Between(6, 8)), 0, 0});

    // Kinds go to the slots in a shuffled order; those that do not fit are left out.
    for (std::size_t i = slots.size(); i > 1; --i)
        std::swap(slots[i - 1], slots[static_cast<std::size_t>(dice.Between(0, static_cast<std::int64_t>(i) - 1))]);
    std::size_t next = 0;
    for (const Kind& kind : kinds) {
        while (next < slots.size()) {
            const cv::Point slot = slots[next++];
            const bool filled = (kind.type == 39 && base.inactive && kind.key.starts_with("mine_elixir_")) ||
                                (kind.type == 44 && !dice.OneIn(3));
            if (Put(layout, base.buildings, kind.key, slot, kind.type, kind.level, filled))
                break;
        }
    }

    // Walls on every third cell, ring after ring from the inside out, up to the base's number.
    const int wanted = th >= 9 ? static_cast<int>(dice.Between(105, 130)) : th == 8 ? static_cast<int>(dice.Between(50, 80))
                                                                                   : static_cast<int>(dice.Between(15, 40));
    const int wallLevel = std::clamp(th - static_cast<int>(dice.Between(1, 3)), 6, 11);
    const std::string wallKey = LastCountedWallKey(wallLevel);
    const int outermost = kCentre - base.redLine - 2;
    std::vector<cv::Point> wallCells;
    for (int x = 0; x <= kGridLast; x += kWallSpacing)
        for (int y = 0; y <= kGridLast; y += kWallSpacing)
            if (Chebyshev({x, y}) <= outermost)
                wallCells.push_back({x, y});
    std::stable_sort(wallCells.begin(), wallCells.end(),
                     [](cv::Point a, cv::Point b) { return Chebyshev(a) < Chebyshev(b); });
    for (const cv::Point cell : wallCells) {
        if (static_cast<int>(base.walls.size()) >= wanted)
            break;
        Put(layout, base.walls, wallKey, cell, 41, wallLevel);
    }

    // The mark of a base nobody has looked after, on some inactive ones.
    if (base.inactive && dice.OneIn(3)) {
        for (std::size_t i = next; i < slots.size(); ++i) {
            if (Put(layout, base.decorations, "combat_dead_fish", slots[i], 0, 0))
                break;
        }
    }

    // Decorations on the grass between the edge and the red line; a tomb now and then.
    const char* decorations[] = {"deco_bush", "deco_mushroom", "deco_stone", "deco_stone2", "deco_stone3",
                                 "deco_stone4", "deco_tree1", "deco_tree2", "deco_tree3", "deco_trunk", "deco_trunk2"};
    for (int i = 0, n = static_cast<int>(dice.Between(4, 8)); i < n; ++i) {
        const int depth = static_cast<int>(dice.Between(1, base.redLine - 1));
        const int along = static_cast<int>(dice.Between(6, 38));
        const cv::Point sides[] = {{depth, along}, {along, depth}, {kGridLast - depth, along}, {along, kGridLast - depth}};
        const std::string key = dice.OneIn(6) ? "deco_tomb" : decorations[dice.Between(0, std::ssize(decorations) - 1)];
        const cv::Point cell = sides[dice.Between(0, 3)];
        // Clear of the red line, which must run unbroken.
        const cv::Rect rect = Around(CellPoint(cell), Desc(key).place.size());
        const std::vector<cv::Point> line = base.RedLine();
        const cv::Point corners[] = {rect.tl(), {rect.x + rect.width, rect.y}, rect.br(), {rect.x, rect.y + rect.height}};
        if (std::all_of(std::begin(corners), std::end(corners), [&](cv::Point corner) {
                return cv::pointPolygonTest(line, cv::Point2f(corner), true) < -kRedLineWidth;
            }))
            Put(layout, base.decorations, key, cell, 0, 0);
    }

    // The loot: what the storages hold and, on an inactive base, the collectors' fill.
    const std::int64_t scale = th * th * 2500;
    for (const Placed& b : base.buildings) {
        switch (b.type) {
        case 42: base.gold += dice.Between(scale, scale * 4); break;
        case 43: base.elixir += b.key == "storage_elixir_empty" ? dice.Between(0, scale / 2) : dice.Between(scale, scale * 4); break;
        case 44: base.darkElixir += dice.Between(th * 100, th * 600); break;
        case 38: base.gold += base.inactive ? dice.Between(20000, 45000) : dice.Between(1000, 6000); break;
        case 39: base.elixir += base.inactive ? dice.Between(20000, 45000) : dice.Between(1000, 6000); break;
        case 40: base.darkElixir += base.inactive ? dice.Between(200, 600) : dice.Between(0, 40); break;
        default: break;
        }
    }
    base.trophiesWin = static_cast<int>(dice.Between(8, 38));
    base.trophiesLose = static_cast<int>(dice.Between(8, 25));
    return base;
}

} // namespace Standin::Game
