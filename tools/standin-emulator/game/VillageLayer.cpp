// The village as the home screen shows it: the town hall, collectors with their signs when they
// have something to collect, the training buildings and defences, and the walls. A tap on a sign
// collects it; a tap on a building or wall selects it (events "townHall", "building", "wall").
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <opencv2/imgproc.hpp>

namespace Standin::Game {
namespace {

const cv::Size kBuildingBox(22, 22);
const cv::Size kCollectorBox(26, 26);
const cv::Size kTownHallBox(44, 44);
const cv::Size kSignBox(28, 28);
const cv::Size kWallBox(16, 16);
constexpr int kSignAbove = 26;

const char* TownHallKey(int level)
{
    switch (level) {
    case 10: return "th_10";
    case 9: return "th_9";
    case 8: return "th_8";
    case 7: return "th_7";
    default: return "th_4_5_6";
    }
}

const char* WallKey(int level)
{
    switch (level) {
    case 6: return "wall_6_l";
    case 7: return "wall_7";
    case 8: return "wall_8";
    case 9: return "wall_9_c";
    case 10: return "wall_10_c";
    case 11: return "wall_11_c";
    default: return "wall_12_c";
    }
}

const char* SignKey(const Collector& c)
{
    switch (c.currency) {
    case Currency::eGold: return c.Brimming() ? "gather_gold_1" : "gather_gold";
    case Currency::eElixir: return c.Brimming() ? "gather_elixir_1" : "gather_elixir";
    case Currency::eDarkElixir: return "gather_darkelixir";
    }
    return "gather_gold";
}

cv::Scalar ColourOf(Currency currency)
{
    switch (currency) {
    case Currency::eGold: return {40, 200, 230};
    case Currency::eElixir: return {200, 60, 190};
    case Currency::eDarkElixir: return {60, 40, 40};
    }
    return {};
}

cv::Rect SignRect(const Collector& c)
{
    return Around(CellPoint(c.cell) - cv::Point(0, kSignAbove), kSignBox);
}

cv::Rect BuildingRect(const Building& b)
{
    return Around(CellPoint(b.cell), b.kind == BuildingKind::eTownHall ? kTownHallBox : kBuildingBox);
}

// A plain block with a darker edge: buildings the states click at but never look for.
void Block(cv::Mat& canvas, const cv::Rect& rect, const cv::Scalar& colour)
{
    cv::rectangle(canvas, rect, colour, cv::FILLED);
    cv::rectangle(canvas, rect, colour * 0.5, 2);
}

class VillageLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        const Village& v = model.village;
        cv::Mat& canvas = screen.Canvas();
        for (const WallPiece& wall : v.walls)
            screen.DrawAt(WallKey(wall.level), Around(CellPoint(wall.cell), kWallBox).tl());
        for (const Building& b : v.buildings) {
            if (b.kind == BuildingKind::eTownHall) {
                screen.DrawAt(TownHallKey(b.level), BuildingRect(b).tl());
                continue;
            }
            const cv::Scalar colour = b.kind == BuildingKind::eDefence ? cv::Scalar(90, 90, 150)
                                      : b.kind == BuildingKind::eBarracks ? cv::Scalar(40, 90, 200)
                                                                          : cv::Scalar(80, 40, 60);
            Block(canvas, BuildingRect(b), colour);
            if (b.busyUntilMs > model.Now())
                cv::rectangle(canvas, cv::Rect(BuildingRect(b).tl() + cv::Point(2, 9), cv::Size(18, 4)),
                              cv::Scalar(0, 230, 255), cv::FILLED);
        }
        for (const Collector& c : v.collectors) {
            Block(canvas, Around(CellPoint(c.cell), kCollectorBox), ColourOf(c.currency));
            if (c.ShowsSign())
                screen.DrawAt(SignKey(c), SignRect(c).tl());
        }
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        Village& v = model.village;
        for (Collector& c : v.collectors) {
            if (c.ShowsSign() && SignRect(c).contains(at)) {
                const std::int64_t stored = c.stored;
                v.Collect(c);
                model.journal.Write(model.Now(), "collect", CurrencyName(c.currency), stored - c.stored);
                return {true, ""};
            }
        }
        for (std::size_t i = 0; i < v.buildings.size(); ++i) {
            if (BuildingRect(v.buildings[i]).contains(at)) {
                model.selection = {Selection::EKind::eBuilding, i};
                return {true, v.buildings[i].kind == BuildingKind::eTownHall ? "townHall" : "building"};
            }
        }
        for (std::size_t i = 0; i < v.walls.size(); ++i) {
            if (Around(CellPoint(v.walls[i].cell), kWallBox).contains(at)) {
                model.selection = {Selection::EKind::eWall, i};
                return {true, "wall"};
            }
        }
        return {};
    }

    std::vector<std::string> Events() const override { return {"townHall", "building", "wall"}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeVillageLayer()
{
    return std::make_unique<VillageLayer>();
}

} // namespace Standin::Game
