#include "assistant/robot/QuickMatch.h"

#include "assistant/recognition/ScratchImage.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The bound. Let t and s be a template and a screen patch in colour, each less its channel means,
// with t.s = r|t||s| (r: the full search's score), and R the reduction (channel mean, then the mean
// of each 2 x 2 block, less the mean of the result). Write s/|s| = r t/|t| + k e with e a unit
// vector across t and k = sqrt(1 - r^2). Then R s/|s| = r u + k R e with u = R t/|t|, |u| = kept,
// and |R e| <= |R| = kNorm. A vector r u + w with |w| <= k kNorm < r |u| makes an angle with u
// whose sine is at most k kNorm / (r |u|), so the reduced score, the cosine of that angle, is at
// least sqrt(1 - (k kNorm / (r kept))^2); a larger r only raises it.
namespace QuickMatch {
namespace {

constexpr std::int32_t kCoefficientMethod = 5;
// A row of R averages 12 values (four pixels of three channels), so its length is 1 / sqrt(12);
// the rows share no values, and taking the mean off does not lengthen a vector.
const double kNorm = 1.0 / std::sqrt(12.0);
// What rounding in the two searches may move a score by; the bound is lowered by as much.
constexpr double kRoundingMargin = 0.02;
// Searches up to this many multiplications are computed directly: below it OpenCV's transform costs
// more in setting up than in working.
constexpr double kDirectWork = 1 << 18;
// The spread (sum of squared deviations) below which a place of the reduced screen counts as flat:
// a reduced pixel is a multiple of 1/12, so one that differs at all spreads a place by more.
constexpr double kFlatSpread = 1e-3;
// The full search's range of degrees.
constexpr double kLeastDegree = 0.001;
constexpr double kGreatestDegree = 0.999;

// The mean of the three channels of every 2 x 2 block of the image's even part, summed exactly
// and scaled once, so that a template and a screen showing it give the same values bit for bit.
void Halved(const cv::Mat& colour, cv::Mat& half)
{
    half.create(colour.rows / 2, colour.cols / 2, CV_32F);
    constexpr float kTwelfth = 1.0f / 12;
    for (int y = 0; y < half.rows; ++y) {
        const std::uint8_t* upper = colour.ptr<std::uint8_t>(2 * y);
        const std::uint8_t* lower = colour.ptr<std::uint8_t>(2 * y + 1);
        float* out = half.ptr<float>(y);
        for (int x = 0; x < half.cols; ++x) {
            int sum = 0;
            for (int byte = 6 * x; byte < 6 * x + 6; ++byte)
                sum += upper[byte] + lower[byte];
            out[x] = static_cast<float>(sum) * kTwelfth;
        }
    }
}

// The sum of weight times (pixel - mean) over the template at a place of the image. Taken against
// the place's mean, the products stay as small as the place's detail, and single precision loses
// nothing that matters.
double PlaceProduct(const cv::Mat& centredTemplate, const cv::Mat& image, int x, int y, float mean)
{
    const int columns = centredTemplate.cols;
    float sum = 0;
#if CV_SIMD
    const int lanes = cv::v_float32::nlanes;
    const cv::v_float32 means = cv::vx_setall_f32(mean);
    cv::v_float32 sums = cv::vx_setzero_f32();
#endif
    for (int row = 0; row < centredTemplate.rows; ++row) {
        const float* weights = centredTemplate.ptr<float>(row);
        const float* pixels = image.ptr<float>(y + row) + x;
        int column = 0;
#if CV_SIMD
        for (; column + lanes <= columns; column += lanes)
            sums = cv::v_muladd(cv::vx_load(weights + column), cv::vx_load(pixels + column) - means, sums);
#endif
        for (; column < columns; ++column)
            sum += weights[column] * (pixels[column] - mean);
    }
#if CV_SIMD
    sum += cv::v_reduce_sum(sums);
#endif
    return sum;
}

// The best normalised correlation coefficient of the template over the image. Small searches (the
// common case: an area a little larger than its template) are computed directly, larger ones by
// OpenCV's transform. A flat place of the image scores 0, as in OpenCV; where the full search could
// succeed the reduced screen is not flat (see above).
double BestCoefficient(const cv::Mat& image, const cv::Mat& centredTemplate)
{
    const int placesAcross = image.cols - centredTemplate.cols + 1;
    const int placesDown = image.rows - centredTemplate.rows + 1;
    const double work = static_cast<double>(placesAcross) * placesDown * static_cast<double>(centredTemplate.total());
    // Every frame's searches ask for the same sizes again: the working images are kept.
    thread_local ScratchImage scoreStorage;
    thread_local ScratchImage sumStorage;
    thread_local ScratchImage squareStorage;
    if (work > kDirectWork) {
        cv::Mat scores = scoreStorage.Take({placesAcross, placesDown}, CV_32F);
        cv::matchTemplate(image, centredTemplate, scores, cv::TM_CCOEFF_NORMED);
        cv::patchNaNs(scores, 1.0);
        double best = 0;
        cv::minMaxLoc(scores, nullptr, &best);
        return best;
    }
    cv::Mat sums = sumStorage.Take({image.cols + 1, image.rows + 1}, CV_64F);
    cv::Mat squares = squareStorage.Take({image.cols + 1, image.rows + 1}, CV_64F);
    cv::integral(image, sums, squares, CV_64F, CV_64F);
    const double count = static_cast<double>(centredTemplate.total());
    double best = -1;
    for (int y = 0; y < placesDown; ++y) {
        for (int x = 0; x < placesAcross; ++x) {
            const auto boxed = [&](const cv::Mat& table) {
                const int right = x + centredTemplate.cols;
                const int bottom = y + centredTemplate.rows;
                return table.at<double>(bottom, right) - table.at<double>(y, right) - table.at<double>(bottom, x) +
                       table.at<double>(y, x);
            };
            const double sum = boxed(sums);
            const double spread = boxed(squares) - sum * sum / count;
            if (spread < kFlatSpread) {
                best = std::max(best, 0.0);
                continue;
            }
            const double product = PlaceProduct(centredTemplate, image, x, y, static_cast<float>(sum / count));
            best = std::max(best, product / std::sqrt(spread));
        }
    }
    return best;
}

// The first and last of the places first..last that have the parity; false when there is none.
bool PlacesOfParity(int first, int last, int parity, int& from, int& to)
{
    from = first + ((first & 1) != parity ? 1 : 0);
    to = last - ((last & 1) != parity ? 1 : 0);
    return from <= to;
}

} // namespace

bool AppliesTo(std::int32_t method, const cv::Mat& templateImage)
{
    return method == kCoefficientMethod && templateImage.type() == CV_8UC3 && templateImage.cols >= kLeastSide &&
           templateImage.rows >= kLeastSide;
}

cv::Mat ReduceScreen(const cv::Mat& screen)
{
    cv::Mat reduced;
    ReduceScreen(screen, reduced);
    return reduced;
}

void ReduceScreen(const cv::Mat& screen, cv::Mat& reduced)
{
    if (screen.type() != CV_8UC3 || screen.cols < 2 || screen.rows < 2)
        reduced.release();
    else
        Halved(screen, reduced);
}

SReducedTemplate ReduceTemplate(const cv::Mat& templateImage)
{
    if (!AppliesTo(kCoefficientMethod, templateImage))
        return {};
    cv::Mat colour;
    templateImage.convertTo(colour, CV_64FC3);
    const double length = cv::norm(colour - cv::mean(colour));
    if (length < 1e-6)
        return {};
    SReducedTemplate reduced;
    reduced.size = templateImage.size();
    for (int phase = 0; phase < 4; ++phase) {
        const int x = phase & 1;
        const int y = phase >> 1;
        cv::Mat halved;
        Halved(templateImage(cv::Rect(x, y, templateImage.cols - x, templateImage.rows - y)), halved);
        cv::Mat half;
        halved.convertTo(half, CV_64F);
        half -= cv::mean(half);
        const double kept = cv::norm(half);
        reduced.kept[phase] = kept / length;
        (kept > 0 ? cv::Mat(half / kept) : half).convertTo(reduced.phases[phase], CV_32F);
    }
    return reduced;
}

bool MayMatch(const cv::Mat& reducedScreen, const SReducedTemplate& reduced, const SRect& rect, float degree)
{
    // A rectangle outside the screen is left to the full search, which says what is wrong with it.
    if (reducedScreen.empty() || reduced.Empty() || rect.left < 0 || rect.top < 0 ||
        rect.right > 2 * reducedScreen.cols || rect.bottom > 2 * reducedScreen.rows)
        return true;
    const double required = std::clamp(static_cast<double>(degree), kLeastDegree, kGreatestDegree);
    const double spread = std::sqrt(1 - required * required) * kNorm / required;
    const int lastX = rect.right - reduced.size.width;
    const int lastY = rect.bottom - reduced.size.height;
    for (int phase = 0; phase < 4; ++phase) {
        const int parityX = phase & 1;
        const int parityY = phase >> 1;
        int fromX = 0, toX = 0, fromY = 0, toY = 0;
        if (!PlacesOfParity(rect.left, lastX, parityX, fromX, toX) ||
            !PlacesOfParity(rect.top, lastY, parityY, fromY, toY))
            continue;
        const cv::Mat& half = reduced.phases[phase];
        const double sine = spread / reduced.kept[phase];
        if (half.empty() || !(sine < 1))
            return true;
        // A place x of this parity starts its first whole block at x + parity, which is even.
        const cv::Rect area(cv::Point((fromX + parityX) / 2, (fromY + parityY) / 2),
                            cv::Point((toX + parityX) / 2 + half.cols, (toY + parityY) / 2 + half.rows));
        if (BestCoefficient(reducedScreen(area), half) >= std::sqrt(1 - sine * sine) - kRoundingMargin)
            return true;
    }
    return false;
}

} // namespace QuickMatch
