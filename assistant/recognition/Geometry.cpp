#include "assistant/recognition/Geometry.h"

#include <cmath>
#include <cstdlib>

// The single-precision steps are part of the mapping: the rounding points of the grid depend on
// them, and the placement data of the game was measured with exactly this arithmetic.
cv::Point ScreenToGrid(const cv::Point& screen, int width, int height, int gridWidth, int gridHeight)
{
    const float cellWidth = static_cast<float>(width / static_cast<float>(gridWidth));
    const float cellHeight = static_cast<float>(static_cast<double>(height) / gridHeight);
    const float halfWidth = static_cast<float>(static_cast<float>(gridWidth) * cellWidth * 0.5);
    const double u = (screen.x - static_cast<double>(halfWidth)) / cellWidth;
    const double v = screen.y / static_cast<double>(cellHeight);
    return {static_cast<int>(static_cast<float>(u + v)), static_cast<int>(static_cast<float>(v - u))};
}

cv::Point GridToScreen(const cv::Point& grid, int width, int height, int gridWidth, int gridHeight)
{
    const double x = static_cast<double>((grid.x - grid.y + gridWidth) * width) / gridWidth * 0.5;
    const double y = static_cast<double>((grid.x + grid.y) * height) / gridHeight * 0.5;
    return {static_cast<int>(static_cast<float>(x)), static_cast<int>(static_cast<float>(y))};
}

double CalcDistance(const cv::Point& a, const cv::Point& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    // Integer square for the y part, widened so that far-apart points cannot overflow it.
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return std::sqrt(dx * dx + static_cast<double>(dy * dy));
}

std::int32_t CalcManhattanDistance(const cv::Point& a, const cv::Point& b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}
