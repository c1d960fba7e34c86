#include "assistant/settings/CombatMapGrid.h"
#include "assistant/settings/CombatMapInfo.h"

#include "engine/core/RandomSource.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace Ravelin;
using AttackGrid::kEdge;

namespace {

// Compare kinds of a coordinate range.
constexpr std::int32_t kLess = 0;
constexpr std::int32_t kLessOrEqual = 1;
constexpr std::int32_t kEqual = 2;
constexpr std::int32_t kGreater = 3;
constexpr std::int32_t kGreaterOrEqual = 4;
constexpr std::int32_t kOpenRun = 0;
constexpr std::int32_t kClosedRun = 1;

// Inward direction of the points of each group, by key.
struct SDirection {
    std::int8_t dx;
    std::int8_t dy;
};
constexpr std::array<SDirection, CombatMapInfo::kGroupCount> kGroupDirections = {{
    {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0},
}};

// One straight stretch of the border: a run along one axis while the other stays at `at`.
struct SStretch {
    bool alongX;
    std::int32_t from;
    std::int32_t to;
    std::int32_t at;
    bool reverse;
};

struct SGroupLayout {
    std::int32_t key;
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::array<SStretch, 2> stretches;
    std::size_t stretchCount;
};

// The corner groups reach their corners, except at the bottom corner, where both edges stop at 36;
// the edge regions overlap near the middle, and together the regions cover every cell of 0 to 43.
constexpr std::array<SGroupLayout, CombatMapInfo::kGroupCount> kGroupLayouts = {{
    {0, 0, 0, 11, 11, {{{true, 0, 8, 0, false}, {false, 1, 8, 0, false}}}, 2},
    {1, 11, 0, 33, 22, {{{true, 11, 32, 0, false}}}, 1},
    {2, 33, 0, 44, 11, {{{true, 36, 44, 0, false}, {false, 1, 8, 44, false}}}, 2},
    {3, 22, 11, 44, 33, {{{false, 11, 32, 44, false}}}, 1},
    {4, 33, 33, 44, 44, {{{true, 33, 36, 44, false}, {false, 33, 36, 44, true}}}, 2},
    {5, 11, 22, 33, 44, {{{true, 11, 32, 44, true}}}, 1},
    {6, 0, 33, 11, 44, {{{false, 36, 44, 0, false}, {true, 1, 8, 44, false}}}, 2},
    {7, 0, 11, 22, 33, {{{false, 11, 32, 0, true}}}, 1},
}};

CombatMapInfo::SCoordRangeXY RangeOf(const SStretch& stretch)
{
    const CombatMapInfo::SCoordRange run(false, kClosedRun, stretch.from, stretch.to, stretch.reverse);
    const CombatMapInfo::SCoordRange fixed(true, kEqual, stretch.at, stretch.at, false);
    return stretch.alongX ? CombatMapInfo::SCoordRangeXY{run, fixed} : CombatMapInfo::SCoordRangeXY{fixed, run};
}

// The coordinates an axis contributes to the points, in expansion order.
Tamsel::Vector<std::int32_t> AxisCoordinates(const CombatMapInfo::SCoordRange& axis)
{
    if (axis.single)
        return {axis.from};
    Tamsel::Vector<std::int32_t> coordinates;
    for (std::int32_t value = axis.from; value <= axis.to; ++value)
        coordinates.push_back(axis.reverse ? axis.to - value + axis.from : value);
    return coordinates;
}

// The whole part of n times a fraction of at most one; nothing for a fraction that is not positive.
std::int32_t ShareOf(std::int32_t n, float fraction)
{
    return fraction > 0 ? static_cast<std::int32_t>(static_cast<float>(n) * std::min(fraction, 1.0f)) : 0;
}

// The point `position` steps along a group of n points, going round past the last one.
std::size_t WrappedIndex(double position, std::int32_t n)
{
    return static_cast<std::size_t>(std::fmod(std::floor(position), static_cast<double>(n)));
}

// How far along the border a point lies, clockwise from the top corner: each group takes 44 steps
// and an edge's points count along the edge; a corner's points share their corner's position.
std::int32_t PerimeterPosition(const SDropPoint& point)
{
    std::int32_t along = 0;
    switch (point.key) {
    case 1: along = point.x; break;
    case 3: along = point.y; break;
    case 5: along = kEdge - point.x; break;
    case 7: along = kEdge - point.y; break;
    default: break;
    }
    return point.key * kEdge + along;
}

bool IsStartFraction(float fraction) { return std::isfinite(fraction) && fraction >= 0; }

} // namespace

CombatMapInfo::SCoordRange::SCoordRange(bool single, std::int32_t compare, std::int32_t from, std::int32_t to,
                                        bool reverse)
    : single(single), from(from), to(to), compare(compare), reverse(reverse)
{
}

bool CombatMapInfo::SCoordRange::Contains(std::int32_t value) const
{
    if (single) {
        switch (compare) {
        case kLess: return value < from;
        case kLessOrEqual: return value <= from;
        case kEqual: return value == from;
        case kGreater: return value > from;
        case kGreaterOrEqual: return value >= from;
        default: return true;
        }
    }
    switch (compare) {
    case kOpenRun: return from < value && value < to;
    case kClosedRun: return from <= value && value <= to;
    case kEqual:
    case kGreater:
    case kGreaterOrEqual: return false;
    default: return true;
    }
}

bool CombatMapInfo::SCoordRangeXY::Contains(const cv::Point& point) const
{
    return x.Contains(point.x) && y.Contains(point.y);
}

std::int32_t CombatMapInfo::SCoordRangeXY::Distance(const cv::Point& point) const
{
    if (x.single)
        return std::abs(point.x - x.from);
    if (y.single)
        return std::abs(point.y - y.from);
    const std::int32_t centreX = (x.from + x.to) / 2;
    const std::int32_t centreY = (y.from + y.to) / 2;
    return (std::abs(point.x - centreX) + std::abs(point.y - centreY)) / 2;
}

DropPointList CombatMapInfo::SCoordRangeXY::GetPoints(std::int32_t key) const
{
    const bool knownKey = key >= 0 && key < kGroupCount;
    const SDirection direction = knownKey ? kGroupDirections[static_cast<std::size_t>(key)] : SDirection{0, 0};
    DropPointList points;
    const Tamsel::Vector<std::int32_t> ys = AxisCoordinates(y);
    for (const std::int32_t px : AxisCoordinates(x)) {
        for (const std::int32_t py : ys) {
            SDropPoint point;
            point.x = static_cast<std::int8_t>(px);
            point.y = static_cast<std::int8_t>(py);
            point.dx = direction.dx;
            point.dy = direction.dy;
            points.push_back(point);
        }
    }
    return points;
}

bool CombatMapInfo::SDeployPointGroup::ContainsCell(const cv::Point& cell) const
{
    return left <= cell.x && cell.x < right && top <= cell.y && cell.y < bottom;
}

void CombatMapInfo::SDeployPointGroup::ExpandPoints()
{
    points.clear();
    for (const SCoordRangeXY& range : ranges) {
        const DropPointList stretch = range.GetPoints(key);
        points.insert(points.end(), stretch.begin(), stretch.end());
    }
}

bool CombatMapInfo::SDeployPointGroup::PickSpreadPoints(DropPointList& out, SpreadStart start, SpreadStep step,
                                                        SpreadShare share, Tamsel::RandomSource& random) const
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n == 0)
        return false;
    if (step.points < 1 || !IsStartFraction(start.fraction)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Group " << key << ": no spread points for start " << start.fraction
                                                         << " and step " << step.points);
        return false;
    }
    const std::int32_t count = ShareOf(n, share.fraction) / step.points;
    const float first = static_cast<float>(n) * start.fraction;
    for (std::int32_t k = 0; k < count; ++k) {
        // Two times in ten a point is left out, so the troops do not land in a regular row.
        if (random.Next() % 10 >= 2)
            out.push_back(points[WrappedIndex(first + static_cast<float>(k * step.points), n)]);
    }
    return !out.empty();
}

bool CombatMapInfo::SDeployPointGroup::PickPoint(DropPointList& out, float fraction, float spread,
                                                 Tamsel::RandomSource& random) const
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n == 0)
        return false;
    if (!IsStartFraction(fraction)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Group " << key << ": no point at fraction " << fraction);
        return false;
    }
    const std::int32_t range = std::max(1, ShareOf(n, spread));
    const std::int32_t offset = random.Next() % range;
    out.push_back(points[WrappedIndex(offset * 0.5 + static_cast<float>(n) * fraction, n)]);
    return true;
}

bool CombatMapInfo::DropPointPerimeterLess(const SDropPoint& a, const SDropPoint& b)
{
    return PerimeterPosition(a) < PerimeterPosition(b);
}

void CombatMapInfo::InitDeployPointGroups()
{
    for (const SGroupLayout& layout : kGroupLayouts) {
        SDeployPointGroup group;
        group.key = layout.key;
        group.left = layout.left;
        group.top = layout.top;
        group.right = layout.right;
        group.bottom = layout.bottom;
        for (std::size_t i = 0; i < layout.stretchCount; ++i)
            group.ranges.push_back(RangeOf(layout.stretches[i]));
        group.ExpandPoints();
        deployGroups[layout.key] = std::move(group);
    }
}
