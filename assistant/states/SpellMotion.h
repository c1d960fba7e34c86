#pragma once

#include "assistant/recognition/GameScene.h"

#include <opencv2/core/types.hpp>

#include <optional>

// Where the battle is moving: the spells are cast where troops and defences fight, found by
// comparing two looks at the battlefield taken a few seconds apart.

// A look at the battlefield as the comparison wants it: a blurred copy of the screenshot.
GameScenePtr BattlefieldLook(const GameScene& screenshot);

// The centre of the changes between two looks when at least three of them, inside the village and
// away from its top corner, cluster within 60 pixels of their mean; none otherwise. A large change
// in the middle of the view (the screen dimming, a banner) does not count.
std::optional<cv::Point> FightCentre(const GameScene& before, const GameScene& now);
