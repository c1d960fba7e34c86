#pragma once

#include <opencv2/core/types.hpp>

// The village's diamond grid as the attack sees it: screen points of an 800 x 600 view on a
// 46 x 46 grid. Grid (0, 0) is the top corner of the village on screen, (44, 0) the right corner,
// (44, 44) the bottom corner and (0, 44) the left corner.
namespace AttackGrid {

inline constexpr int kViewWidth = 800;
inline constexpr int kViewHeight = 600;
inline constexpr int kGridCells = 46;

// Last coordinate of the village on either axis; the border is made of the lines at 0 and here.
inline constexpr int kEdge = 44;
// Deepest point inside the village: no cell is farther from the border.
inline constexpr int kCentre = kEdge / 2;
// Drop points keep away from the bottom corner: on the two edges that meet there, coordinates
// beyond this one are not used.
inline constexpr int kBottomCornerLimit = 36;

cv::Point ScreenToGameGrid(const cv::Point& screen);
cv::Point GameGridToScreen(const cv::Point& grid);

} // namespace AttackGrid
