#include "tools/standin-emulator/game/GameLayers.h"

#include "assistant/recognition/Geometry.h"
#include "tools/datagen/SceneCatalog.h"
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <map>

namespace Standin::Game {

namespace {

using LayerMap = std::map<std::string, std::unique_ptr<GameLayer>, std::less<>>;

const LayerMap& Layers()
{
    static const LayerMap layers = [] {
        LayerMap made;
        made.emplace("village", MakeVillageLayer());
        made.emplace("base", MakeBaseLayer());
        made.emplace("troopBar", MakeTroopBarLayer());
        made.emplace("chat", MakeChatLayer());
        made.emplace("donate", MakeDonateLayer());
        made.emplace("training", MakeTrainingLayer());
        made.emplace("menu", MakeMenuLayer());
        made.emplace("dialog", MakeDialogLayer());
        return made;
    }();
    return layers;
}

} // namespace

const GameLayer* FindLayer(std::string_view name)
{
    const auto& layers = Layers();
    const auto found = layers.find(name);
    return found == layers.end() ? nullptr : found->second.get();
}

cv::Point CellPoint(cv::Point cell)
{
    return GridToScreen(cell, Datagen::kFrameWidth, Datagen::kViewHeight, 46, 46);
}

cv::Rect Around(cv::Point centre, cv::Size size)
{
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

} // namespace Standin::Game
