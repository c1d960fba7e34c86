#include "assistant/recognition/MaskedDifference.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace MaskedDifference {

namespace {

// Up to this many opaque template pixels, one pass per pixel over all placements is cheaper than
// the correlations, and the sums (at most 255 x 256) fit the 16-bit accumulator exactly.
constexpr int kPerPixelLimit = 256;

cv::Size Placements(const cv::Mat& source, const cv::Mat& tmpl)
{
    return {source.cols - tmpl.cols + 1, source.rows - tmpl.rows + 1};
}

cv::Mat PerPixelSums(const cv::Mat& source, const cv::Mat& tmpl, const cv::Mat& alpha)
{
    const cv::Size placements = Placements(source, tmpl);
    cv::Mat sums(placements, CV_16U, cv::Scalar(0));
    cv::Mat term;
    for (int y = 0; y < tmpl.rows; ++y) {
        for (int x = 0; x < tmpl.cols; ++x) {
            const unsigned char a = alpha.at<unsigned char>(y, x);
            if (a == 0)
                continue;
            // This template pixel over every placement at once.
            const cv::Mat under = source(cv::Rect(cv::Point(x, y), placements));
            cv::bitwise_xor(under, cv::Scalar(tmpl.at<unsigned char>(y, x)), term);
            cv::bitwise_and(term, cv::Scalar(a), term);
            cv::add(sums, term, sums, cv::noArray(), CV_16U);
        }
    }
    cv::Mat total;
    sums.convertTo(total, CV_64F);
    return total;
}

cv::Mat BitPlaneSums(const cv::Mat& source, const cv::Mat& tmpl, const cv::Mat& alpha)
{
    cv::Mat total(Placements(source, tmpl), CV_64F, cv::Scalar(0));
    cv::Mat plane(source.size(), CV_32F);
    cv::Mat kernel(tmpl.size(), CV_32F);
    cv::Mat correlation;
    for (int bit = 0; bit < 8; ++bit) {
        const unsigned char mask = static_cast<unsigned char>(1u << bit);
        double constant = 0;
        bool anyOpaque = false;
        for (int y = 0; y < tmpl.rows; ++y) {
            const unsigned char* t = tmpl.ptr(y);
            const unsigned char* a = alpha.ptr(y);
            float* k = kernel.ptr<float>(y);
            for (int x = 0; x < tmpl.cols; ++x) {
                const bool opaque = (a[x] & mask) != 0;
                const bool set = (t[x] & mask) != 0;
                k[x] = opaque ? (set ? -1.0f : 1.0f) : 0.0f;
                constant += opaque && set ? 1 : 0;
                anyOpaque = anyOpaque || opaque;
            }
        }
        if (!anyOpaque)
            continue;
        for (int y = 0; y < source.rows; ++y) {
            const unsigned char* s = source.ptr(y);
            float* p = plane.ptr<float>(y);
            for (int x = 0; x < source.cols; ++x)
                p[x] = (s[x] & mask) ? 1.0f : 0.0f;
        }
        cv::matchTemplate(plane, kernel, correlation, cv::TM_CCORR);
        const double weight = mask;
        for (int y = 0; y < total.rows; ++y) {
            const float* c = correlation.ptr<float>(y);
            double* out = total.ptr<double>(y);
            // The correlation is a sum of +-1 terms, so the exact value is the nearest integer.
            for (int x = 0; x < total.cols; ++x)
                out[x] += weight * (std::nearbyint(c[x]) + constant);
        }
    }
    return total;
}

} // namespace

cv::Mat Sums(const cv::Mat& source, const cv::Mat& tmpl, const cv::Mat& alpha)
{
    CV_Assert(source.type() == CV_8UC1 && tmpl.type() == CV_8UC1 && alpha.type() == CV_8UC1);
    CV_Assert(tmpl.size() == alpha.size() && tmpl.rows <= source.rows && tmpl.cols <= source.cols);
    if (cv::countNonZero(alpha) <= kPerPixelLimit)
        return PerPixelSums(source, tmpl, alpha);
    return BitPlaneSums(source, tmpl, alpha);
}

} // namespace MaskedDifference
