#pragma once

#include "assistant/recognition/Geometry.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>

// A first look at a half-size grey copy of the screen, which lets the robot skip colour searches
// that cannot succeed: most searches of a screenshot find nothing, and a search at full size in
// colour costs many times more. It is used for the normalised correlation coefficient (method 5)
// with colour templates of at least 16 x 16 pixels; a search it lets through runs exactly as before.
//
// It skips only a search that cannot find anything. Where the template scores r at full size, the
// reduction to half-size grey (a linear map of known norm) turns template and screen into vectors
// whose coefficient has a lower bound that depends on r and on how much of the template's detail
// survives the reduction. Half size pairs the pixels in one of four ways, by the template's place
// modulo 2 across and down, so a template is reduced in each of the four ways, and each bound holds
// for the places of its own parity. A template whose detail is lost in one of them (thin strokes,
// 1-pixel text, stripes) gives no bound there, and a search over places of that parity always runs.
namespace QuickMatch {

inline constexpr int kLeastSide = 16;

// A template's four reductions, indexed by (place y mod 2) * 2 + (place x mod 2). Empty for a
// template the first look does not apply to.
struct SReducedTemplate {
    cv::Size size;                   // the template's own
    std::array<cv::Mat, 4> phases;   // grey, half size, less its mean and of length 1; CV_32F
    // The length of each reduction's deviation from its mean over that of the template in colour.
    std::array<double, 4> kept{};

    bool Empty() const { return phases[0].empty(); }
};

bool AppliesTo(std::int32_t method, const cv::Mat& templateImage);
// The reduced copy of a colour screen (grey, half size, each pixel the mean of four); empty for an
// image that is not 8-bit colour.
cv::Mat ReduceScreen(const cv::Mat& screen);
// The same into the storage of `reduced`, reused when it already holds a screen of that size.
void ReduceScreen(const cv::Mat& screen, cv::Mat& reduced);
// Empty for templates the first look does not apply to, and for a flat one.
SReducedTemplate ReduceTemplate(const cv::Mat& templateImage);
// Whether the colour search for the template in the rectangle may find a place scoring the degree,
// judged on the reduced copies. True whenever they cannot tell.
bool MayMatch(const cv::Mat& reducedScreen, const SReducedTemplate& reduced, const SRect& rect, float degree);

} // namespace QuickMatch
