#include "assistant/states/DeployArea.h"

#include "assistant/robot/GameGrid.h"

namespace {

constexpr int kRedChannel = 0;
constexpr int kGreenChannel = 1;
constexpr int kThresholdBinary = 0;
constexpr int kThresholdBinaryInverted = 1;
// Light grass stays above 160 on the green channel; the red line above 168 on the red one.
constexpr int kGreenBlur = 7;
constexpr double kLightGrass = 160;
constexpr int kRedBlur = 13;
constexpr double kRedLine = 168;
constexpr std::int32_t kMostSteps = 15;
// The first steps lie on the map's edge, where grass may be dark for other reasons.
constexpr std::int32_t kStepsBeforeGrassCounts = 2;

cv::Point CellAlong(const Ravelin::SDropPoint& point, std::int32_t steps)
{
    return {point.x + point.dx * steps, point.y + point.dy * steps};
}

// Outside the screenshot nothing blocks.
bool Marked(const GameScene& mask, const cv::Point& screenPoint)
{
    int value = 0;
    mask.GetPixelGray(screenPoint, value);
    return value != 0;
}

} // namespace

std::optional<SDeployMasks> MakeDeployMasks(const GameScene& screen,
                                            const std::function<void(GameScene& green, GameScene& red)>& paint)
{
    SDeployMasks masks{screen.GetChannel(kGreenChannel), screen.GetChannel(kRedChannel)};
    if (!masks.green || !masks.green->IsValid() || !masks.red || !masks.red->IsValid())
        return std::nullopt;
    masks.green->Blur(kGreenBlur, kGreenBlur);
    masks.green->Threshold(kLightGrass, 255, kThresholdBinaryInverted);
    paint(*masks.green, *masks.red);
    masks.red->Blur(kRedBlur, kRedBlur);
    masks.red->Threshold(kRedLine, 255, kThresholdBinary);
    return masks;
}

std::int8_t InwardSteps(const SDeployMasks& masks, const Ravelin::SDropPoint& point)
{
    for (std::int32_t steps = 0; steps < kMostSteps; ++steps) {
        const cv::Point at = GameGridToScreen(CellAlong(point, steps));
        const bool free = !Marked(*masks.red, at) && (steps <= kStepsBeforeGrassCounts || !Marked(*masks.green, at));
        if (!free)
            return static_cast<std::int8_t>(steps == 0 ? 0 : steps - 1);
    }
    return kMostSteps;
}

cv::Point InwardCell(const Ravelin::SDropPoint& point)
{
    return CellAlong(point, point.inwardSteps);
}
