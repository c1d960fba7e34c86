#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/settings/CombatMapInfo.h"
#include "assistant/settings/CombatSenses.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The grid points of drop points, for comparing whole lists at once.
inline std::vector<std::pair<int, int>> Coordinates(const Ravelin::DropPointList& points)
{
    std::vector<std::pair<int, int>> coordinates;
    for (const Ravelin::SDropPoint& point : points)
        coordinates.emplace_back(point.x, point.y);
    return coordinates;
}

// The robot's senses over a synthetic screenshot: named templates are matched over the whole frame.
class FakeCombatSenses : public ICombatSenses {
public:
    GameScene screen; // the current screenshot; empty for none
    std::map<std::string, GameScene> templates;
    std::int32_t matchKind = 0;
    std::int32_t resourcePriority = 0;
    int matchCalls = 0;

    bool _IsSubSceneMatched(const Tamsel::String& key, SRectList& hits) override
    {
        ++matchCalls;
        hits.clear();
        const auto found = templates.find(std::string(key));
        if (!screen.IsValid() || found == templates.end())
            return false;
        const SSize size = screen.GetSize();
        int best = -1;
        return screen.ContainsInRect(found->second, 0.95f, hits, best, SRect(0, 0, size.width, size.height), 5, 1);
    }

    bool GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue) override
    {
        return screen.IsValid() && screen.GetPixelRGB(point, red, green, blue);
    }

    std::int32_t GetMatchKind() const override { return matchKind; }
    std::int32_t GetResourcePriority() const override { return resourcePriority; }
};
