// The base being searched or attacked, on the battlefield's grass: the ground inside the red line,
// the red line, the buildings with what lies under them, the walls and the decorations; in a
// battle the troops on the field and their blows at the town hall.
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Standin::Game {
namespace {

// Inside the red line the ground is dark on the green channel, so that the deploy area's green
// mask stops a drop short of it.
const cv::Scalar kGround(72, 138, 112);
const cv::Scalar kRedLine(30, 30, 236);
// The filling the search looks for under an untouched collector and in a full dark storage.
const cv::Scalar kCollectorPink(200, 70, 200);
const cv::Scalar kDarkFilling(70, 45, 45);
constexpr int kPinkRows = 10;
constexpr int kDarkRows = 15;

void Fill(cv::Mat& canvas, const Placed& building)
{
    if (!building.filled)
        return;
    const int middle = building.rect.x + building.rect.width / 2;
    const bool collector = building.type == 39;
    const int rows = building.fillRows > 0 ? building.fillRows : collector ? kPinkRows : kDarkRows;
    const cv::Rect under(middle - 3, building.rect.br().y, 7, rows);
    cv::rectangle(canvas, under, collector ? kCollectorPink : kDarkFilling, cv::FILLED);
}

cv::Mat Picture(const Base& base, Datagen::Screen& screen)
{
    cv::Mat& canvas = screen.Canvas();
    const std::vector<cv::Point> corners = base.RedLine();
    cv::fillConvexPoly(canvas, corners, kGround, cv::LINE_8);
    cv::polylines(canvas, std::vector<std::vector<cv::Point>>{corners}, true, kRedLine, kRedLineWidth, cv::LINE_8);
    for (const Placed& decoration : base.decorations)
        screen.DrawAt(decoration.key, decoration.rect.tl());
    for (const Placed& wall : base.walls)
        screen.DrawAt(wall.key, wall.rect.tl());
    for (const Placed& building : base.buildings) {
        screen.DrawAt(building.key, building.rect.tl());
        Fill(canvas, building);
    }
    return canvas(cv::Rect(0, 0, Datagen::kFrameWidth, Datagen::kViewHeight)).clone();
}

// A troop on the field: a dot of its kind's colour, its rim darker.
void DrawTroop(cv::Mat& canvas, const std::string& kind, cv::Point at)
{
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : kind)
        hash = (hash ^ c) * 16777619u;
    const cv::Scalar colour(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0xFF);
    cv::circle(canvas, at, 5, colour, cv::FILLED, cv::LINE_8);
    cv::circle(canvas, at, 5, colour * 0.5, 1, cv::LINE_8);
}

// A troop at the town hall swings at it: a blow larger than the troop goes round it once every
// 8 s, so that two looks at the battlefield 2 to 6 s apart (the robot's spells look every 3.5 s)
// find it in two places apart, whatever the moment of the first.
constexpr std::int64_t kBlowTurnMs = 8000;
constexpr double kBlowReach = 14;
constexpr int kBlowRadius = 9;
const cv::Scalar kBlowColour(200, 245, 255);

void DrawBlow(cv::Mat& canvas, cv::Point striker, std::int64_t nowMs)
{
    const double angle = 2 * CV_PI * static_cast<double>(nowMs % kBlowTurnMs) / static_cast<double>(kBlowTurnMs);
    const cv::Point2d reach(kBlowReach * std::cos(angle), kBlowReach * std::sin(angle));
    cv::circle(canvas, cv::Point(cv::Point2d(striker) + reach), kBlowRadius, kBlowColour, cv::FILLED, cv::LINE_8);
}

class BaseLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        if (!model.search.base)
            return;
        // The base does not change while it is shown: it is drawn once, then copied.
        if (model.search.picture.empty())
            model.search.picture = Picture(*model.search.base, screen);
        else
            model.search.picture.copyTo(screen.Canvas()(cv::Rect(0, 0, Datagen::kFrameWidth, Datagen::kViewHeight)));
        const Battle& battle = model.battle;
        const Base& base = *model.search.base;
        for (const Dropped& troop : battle.dropped) {
            if (const auto at = battle.Position(troop, base, model.Now()))
                DrawTroop(screen.Canvas(), troop.kind, *at);
        }
        for (const Dropped& troop : battle.dropped) {
            if (const auto striker = battle.Striking(troop, base, model.Now()))
                DrawBlow(screen.Canvas(), *striker, model.Now());
        }
    }

    // A tap on the field drops one of the selected kind, where the game allows it.
    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        if (!model.search.base)
            return {};
        const bool first = !model.battle.started;
        if (!model.battle.Drop(at, *model.search.base, model.army, model.Now()))
            return {};
        model.journal.Write(model.Now(), "drop", model.battle.dropped.back().kind, at.x, at.y);
        return {true, first ? "battleStarted" : "dropped"};
    }

    std::vector<std::string> Events() const override { return {"battleStarted", "dropped"}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeBaseLayer()
{
    return std::make_unique<BaseLayer>();
}

} // namespace Standin::Game
