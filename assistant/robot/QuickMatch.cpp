#include "assistant/robot/QuickMatch.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace QuickMatch {
namespace {

constexpr std::int32_t kCoefficientMethod = 5;
constexpr std::int32_t kRescaledCoefficientMethod = 8;

} // namespace

bool AppliesTo(std::int32_t method, const cv::Mat& templateImage)
{
    return (method == kCoefficientMethod || method == kRescaledCoefficientMethod) && templateImage.type() == CV_8UC3 &&
           templateImage.cols >= kLeastSide && templateImage.rows >= kLeastSide;
}

cv::Mat Reduce(const cv::Mat& image)
{
    if (image.type() != CV_8UC3 || image.cols < 2 || image.rows < 2)
        return {};
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    cv::Mat reduced;
    cv::resize(grey, reduced, cv::Size(image.cols / 2, image.rows / 2), 0, 0, cv::INTER_AREA);
    return reduced;
}

bool MayMatch(const cv::Mat& reducedScreen, const cv::Mat& reducedTemplate, const SRect& rect, float degree,
              std::int32_t method)
{
    if (reducedScreen.empty() || reducedTemplate.empty())
        return true;
    const cv::Rect area = cv::Rect(cv::Point(rect.left / 2, rect.top / 2),
                                   cv::Point((rect.right + 1) / 2, (rect.bottom + 1) / 2)) &
                          cv::Rect(0, 0, reducedScreen.cols, reducedScreen.rows);
    if (area.width < reducedTemplate.cols || area.height < reducedTemplate.rows)
        return true;
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(reducedTemplate, mean, deviation);
    if (deviation[0] < 1.0)
        return true; // a template flat in grey says nothing here
    cv::Mat scores;
    cv::matchTemplate(reducedScreen(area), reducedTemplate, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::minMaxLoc(scores, nullptr, &best);
    // Method 8 rescales the coefficient from -1..1 to 0..1.
    const double required = method == kRescaledCoefficientMethod ? 2.0 * degree - 1.0 : degree;
    return !std::isfinite(best) || best >= required - kSlack;
}

} // namespace QuickMatch
