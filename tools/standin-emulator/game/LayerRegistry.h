#pragma once

#include "tools/standin-emulator/game/GameLayers.h"

#include <memory>

// The makers of the layers, one in each layer's source file.
namespace Standin::Game {

std::unique_ptr<GameLayer> MakeVillageLayer();
std::unique_ptr<GameLayer> MakeBaseLayer();
std::unique_ptr<GameLayer> MakeTroopBarLayer();

} // namespace Standin::Game
