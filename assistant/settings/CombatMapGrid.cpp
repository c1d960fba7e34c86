#include "assistant/settings/CombatMapGrid.h"

#include "assistant/recognition/Geometry.h"

namespace AttackGrid {

cv::Point ScreenToGameGrid(const cv::Point& screen)
{
    return ScreenToGrid(screen, kViewWidth, kViewHeight, kGridCells, kGridCells);
}

cv::Point GameGridToScreen(const cv::Point& grid)
{
    return GridToScreen(grid, kViewWidth, kViewHeight, kGridCells, kGridCells);
}

} // namespace AttackGrid
