#pragma once

#include "assistant/recognition/Geometry.h"

#include <opencv2/core/mat.hpp>

// A first look at a half-size grey copy of the screen, which lets the robot skip colour searches
// that cannot succeed: most searches of a screenshot find nothing, and a search at full size in
// colour costs many times more. It is used for the normalised correlation methods (5 and 8) with
// colour templates of at least 16 x 16 pixels; a search it lets through runs exactly as before.
namespace QuickMatch {

inline constexpr int kLeastSide = 16;
// How far below the required degree the half-size grey score may fall and still let the search
// through: a template found at full size in colour scores well above that on the reduced copy.
inline constexpr double kSlack = 0.3;

// The reduced copy of a colour image (grey, half the size, each pixel the mean of four); empty for
// images the first look does not apply to.
cv::Mat Reduce(const cv::Mat& image);
bool AppliesTo(std::int32_t method, const cv::Mat& templateImage);
// Whether the colour search for the template in the rectangle may succeed, judged on the reduced
// copies. True whenever the reduced images cannot tell.
bool MayMatch(const cv::Mat& reducedScreen, const cv::Mat& reducedTemplate, const SRect& rect, float degree,
              std::int32_t method);

} // namespace QuickMatch
