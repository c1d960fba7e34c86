#include "assistant/states/SpellMotion.h"

#include "assistant/robot/GameGrid.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlurSide = 7;
// Differences of this much or less are the blur's and the compression's noise.
constexpr double kChangeThreshold = 40;
constexpr double kSmallestChange = 120;
// The village's cells; the top corner is mostly the view's edge and the battle's banners.
constexpr int kFirstVillageCell = 7;
constexpr int kLastVillageCell = 36;
constexpr int kCornerCell = 12;
// A change larger than this both ways centred in the middle of the view is no fight.
constexpr int kLargeSide = 65;
const cv::Rect kViewMiddle(350, 230, 100, 100);
constexpr int kClusterRadius = 60;
constexpr std::size_t kClusterSize = 3;

bool CountsAsFight(const SContourInfo& change)
{
    const cv::Point centre = change.rect.Center();
    const cv::Point cell = ScreenToGameGrid(centre);
    const auto inVillage = [](int c) { return kFirstVillageCell <= c && c <= kLastVillageCell; };
    if (!inVillage(cell.x) || !inVillage(cell.y) || (cell.x <= kCornerCell && cell.y <= kCornerCell))
        return false;
    const bool large = change.rect.Width() > kLargeSide && change.rect.Height() > kLargeSide;
    return !(large && kViewMiddle.contains(centre));
}

} // namespace

GameScenePtr BattlefieldLook(const GameScene& screenshot)
{
    GameScenePtr look = screenshot.Clone();
    look->Blur(kBlurSide, kBlurSide);
    return look;
}

std::optional<cv::Point> FightCentre(const GameScene& before, const GameScene& now)
{
    GameScenePtr difference = now.AbsDiff(before);
    if (!difference)
        return std::nullopt;
    difference->TransformColor(cv::COLOR_BGR2GRAY);
    difference->Threshold(kChangeThreshold, 255, cv::THRESH_TOZERO);
    SContourList changes;
    difference->RemoveNoise(kSmallestChange, changes, 0);

    std::vector<cv::Point> centres;
    for (const SContourInfo& change : changes) {
        if (CountsAsFight(change))
            centres.push_back(change.rect.Center());
    }
    if (centres.size() < kClusterSize)
        return std::nullopt;
    cv::Point sum(0, 0);
    for (const cv::Point& centre : centres)
        sum += centre;
    const int count = static_cast<int>(centres.size());
    const cv::Point mean(sum.x / count, sum.y / count);
    std::size_t near = 0;
    for (const cv::Point& centre : centres) {
        if (std::hypot(centre.x - mean.x, centre.y - mean.y) < kClusterRadius)
            ++near;
    }
    if (near < kClusterSize)
        return std::nullopt;
    return mean;
}
