#include "assistant/states/CombatDropScheme.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/MatchingRules.h"

#include <set>
#include <sstream>

namespace {

using ProtocolGameServer::SDropSchemeRequest;
using ProtocolGameServer::SDropSchemeResponse;
using MatchingRules::InRange;

// The drop options the client keeps for itself, sent as they stand.
constexpr std::size_t kKeptOptions = 8;
constexpr std::size_t kCollectorOption = 8;
constexpr std::size_t kAccountOptions = 9;

constexpr std::int32_t kLastGroup = CombatMapInfo::kGroupCount - 1;
// The attack grid's cells run from 0 to 44 on both axes: its border lies on the lines 0 and 44.
constexpr std::int32_t kLastGridLine = 44;
constexpr std::int32_t kMostInwardSteps = 15;

bool OnGrid(std::int32_t x, std::int32_t y)
{
    return InRange(x, 0, kLastGridLine) && InRange(y, 0, kLastGridLine);
}

// Why a point of the reply cannot be tapped; empty when it can.
std::string PointFault(const Ravelin::SDropPoint& point)
{
    if (!InRange(point.key, 0, kLastGroup))
        return "group " + std::to_string(point.key);
    if (!OnGrid(point.x, point.y))
        return "cell (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    if (!InRange(point.dx, -1, 1) || !InRange(point.dy, -1, 1))
        return "direction (" + std::to_string(point.dx) + ", " + std::to_string(point.dy) + ")";
    if (!InRange(point.inwardSteps, 0, kMostInwardSteps))
        return "inward count " + std::to_string(point.inwardSteps);
    // The deploy area's measure may move a point up to 15 steps along its direction.
    if (!OnGrid(point.x + point.dx * kMostInwardSteps, point.y + point.dy * kMostInwardSteps))
        return "direction (" + std::to_string(point.dx) + ", " + std::to_string(point.dy) + ") leaving the grid";
    return {};
}

} // namespace

SDropSchemeRequest MakeDropSchemeRequest(const Robot& robot)
{
    SDropSchemeRequest request;
    request.matchKind = static_cast<std::int32_t>(robot.matchKind);
    request.inactive = robot.targetActivity == 1;
    request.dropPoints = robot.combatMap.dropPointsCollector;
    for (const auto& [key, group] : robot.combatMap.deployGroups) {
        if (group.weight != 0)
            request.groupWeights[key] = group.weight;
    }
    for (std::size_t i = 0; i < kKeptOptions; ++i)
        request.options[i] = robot.loginRecord[i];
    request.options[kCollectorOption] =
        static_cast<std::int32_t>(static_cast<double>(robot.combatMap.avgCollectorBorderDistance) * 10.0);
    const ProtocolGameServer::SAccountInfo account = robot.account.Get();
    request.options[kAccountOptions] = account.field11;
    request.options[kAccountOptions + 1] = account.field10;
    return request;
}

Tamsel::String DropSchemeReplyFault(const SDropSchemeResponse& reply)
{
    std::ostringstream fault;
    // A scheme of no side or no point drops nothing: the attack would wait for its end with every
    // troop on the bar.
    if (reply.scheme == 0 && reply.sides.empty())
        return "no side";
    if (reply.scheme != 0 && reply.points.empty())
        return "no point";
    if (reply.scheme == 0) {
        for (const std::int32_t side : reply.sides) {
            if (!InRange(side, 0, kLastGroup)) {
                fault << "side " << side;
                break;
            }
        }
    } else {
        for (std::size_t i = 0; i < reply.points.size(); ++i) {
            const std::string pointFault = PointFault(reply.points[i]);
            if (!pointFault.empty()) {
                fault << "point " << i << ": " << pointFault;
                break;
            }
        }
    }
    return Tamsel::String(fault.view());
}

std::int32_t FallbackSide(const SDropSchemeRequest* sent)
{
    return sent && sent->groupWeights.size() == 1 ? sent->groupWeights.begin()->first : 0;
}

Tamsel::Vector<std::int32_t> SidesOfPoints(const Ravelin::DropPointList& points)
{
    std::set<std::int32_t> keys;
    for (const Ravelin::SDropPoint& point : points)
        keys.insert(point.key);
    return {keys.begin(), keys.end()};
}
