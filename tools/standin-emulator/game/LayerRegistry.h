#pragma once

#include "tools/standin-emulator/game/GameLayers.h"

#include <memory>

// The makers of the layers, one in each layer's source file.
namespace Standin::Game {

std::unique_ptr<GameLayer> MakeVillageLayer();
std::unique_ptr<GameLayer> MakeBaseLayer();
std::unique_ptr<GameLayer> MakeTroopBarLayer();
std::unique_ptr<GameLayer> MakeChatLayer();
std::unique_ptr<GameLayer> MakeDonateLayer();
std::unique_ptr<GameLayer> MakeTrainingLayer();
std::unique_ptr<GameLayer> MakeMenuLayer();
std::unique_ptr<GameLayer> MakeDialogLayer();

} // namespace Standin::Game
