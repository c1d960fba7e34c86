#pragma once

#include "assistant/recognition/GameScene.h"
#include "records/SDropPoint.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <functional>
#include <optional>

// The deploy area of a battlefield as two masks of the screenshot: `green` is 255 where the ground
// is not light grass (inside the red line, buildings), `red` is 255 on and around the red line.
struct SDeployMasks {
    GameScenePtr green;
    GameScenePtr red;
};

// Both masks of the screenshot; `paint` marks the decorations on both before the red line is
// smoothed. None when the screenshot has no colour channels to take.
std::optional<SDeployMasks> MakeDeployMasks(const GameScene& screen,
                                            const std::function<void(GameScene& green, GameScene& red)>& paint);

// How many grid steps along its direction the point may move and stay in the deploy area: one
// short of the first blocked cell, 15 when none of the first 15 is. Light grass matters only from
// the fourth step on.
std::int8_t InwardSteps(const SDeployMasks& masks, const Ravelin::SDropPoint& point);

// The point's grid cell, moved inward by its inward steps.
cv::Point InwardCell(const Ravelin::SDropPoint& point);
