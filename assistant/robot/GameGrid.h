#pragma once

#include <opencv2/core/types.hpp>

// The village's diamond grid over the 800 x 600 game view: 46 x 46 cells, of which the attack grid
// uses 0 to 44.
cv::Point ScreenToGameGrid(const cv::Point& screen);
cv::Point GameGridToScreen(const cv::Point& grid);
// The point's cell lies in 0 to 44 on both axes.
bool IsInsideGameGrid(const cv::Point& screen);
