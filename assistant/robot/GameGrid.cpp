#include "assistant/robot/GameGrid.h"

#include "assistant/recognition/Geometry.h"

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kGridCells = 46;
constexpr int kLastAttackCell = 44;

} // namespace

cv::Point ScreenToGameGrid(const cv::Point& screen)
{
    return ScreenToGrid(screen, kViewWidth, kViewHeight, kGridCells, kGridCells);
}

cv::Point GameGridToScreen(const cv::Point& grid)
{
    return GridToScreen(grid, kViewWidth, kViewHeight, kGridCells, kGridCells);
}

bool IsInsideGameGrid(const cv::Point& screen)
{
    const cv::Point cell = ScreenToGameGrid(screen);
    return cell.x >= 0 && cell.x <= kLastAttackCell && cell.y >= 0 && cell.y <= kLastAttackCell;
}
