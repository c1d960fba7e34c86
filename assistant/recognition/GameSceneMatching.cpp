#include "assistant/recognition/GameScene.h"

#include "assistant/recognition/MaskedDifference.h"
#include "assistant/recognition/SceneLog.h"
#include "assistant/recognition/ScratchImage.h"
#include "engine/core/Clock.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <map>
#include <optional>
#include <random>
#include <utility>

namespace {

constexpr int kColorKeyPixels = 5;
constexpr int kColorKeyDraws = 1000;

float ClampDegree(float degree, std::string_view function)
{
    if (degree <= 0) {
        SCENE_LOGF_AS(function, Tamsel::LOG_LEVEL_ERROR, "matchingDegree: %f out of range[0-1], set to 0.001",
                      degree);
        return 0.001f;
    }
    if (degree >= 1) {
        SCENE_LOGF_AS(function, Tamsel::LOG_LEVEL_ERROR, "matchingDegree: %f out of range[0-1], set to 0.999",
                      degree);
        return 0.999f;
    }
    return degree;
}

// One score per template placement; none (logged) when the template does not fit.
std::optional<cv::Size> ScoreMapSize(const cv::Mat& source, const cv::Mat& tmpl, std::string_view function)
{
    const cv::Size size(source.cols - tmpl.cols + 1, source.rows - tmpl.rows + 1);
    if (size.width < 1 || size.height < 1) {
        SCENE_LOG_AS(function, Tamsel::LOG_LEVEL_ERROR, "Template image size is larger than Source!");
        return std::nullopt;
    }
    return size;
}

// OpenCV scores a template without any variance 1.0 at every placement with TM_CCOEFF_NORMED,
// which would report the whole search area as hits.
bool IsFlatForCoefficients(const cv::Mat& tmpl, std::string_view function)
{
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(tmpl, mean, deviation);
    const double energy = deviation.dot(deviation);
    if (energy >= DBL_EPSILON)
        return false;
    SCENE_LOG_AS(function, Tamsel::LOG_LEVEL_WARNING, "Template image is flat, it can not be matched by its coefficients!");
    return true;
}

// Appends hits in scan order, tracks the best one and reports when the maximum count is reached.
class HitCollector {
public:
    HitCollector(SRectList& hits, int& bestIndex, int maxCount, const cv::Size& templateSize)
        : m_hits(hits), m_bestIndex(bestIndex), m_maxCount(maxCount), m_templateSize(templateSize)
    {
    }

    // better(a, b): a is strictly better than b. True when the search must stop.
    template <class Better>
    bool Add(int x, int y, float score, Better better)
    {
        if (m_hits.empty() || better(score, m_bestScore)) {
            m_bestScore = score;
            m_bestIndex = static_cast<int>(m_hits.size());
        }
        return _Append(x, y);
    }

    // For searches without scores: the latest hit is the best.
    bool AddLatest(int x, int y)
    {
        m_bestIndex = static_cast<int>(m_hits.size());
        return _Append(x, y);
    }

private:
    bool _Append(int x, int y)
    {
        m_hits.push_back(SRect(x, y, x + m_templateSize.width, y + m_templateSize.height));
        return m_maxCount > 0 && static_cast<int>(m_hits.size()) == m_maxCount;
    }

    SRectList& m_hits;
    int& m_bestIndex;
    int m_maxCount;
    cv::Size m_templateSize;
    float m_bestScore = 0;
};

// Scans a CV_32F score map row by row. A not-a-number score compares false and is never a hit.
bool ScanScores(const cv::Mat& scores, float degree, bool lowerIsBetter, HitCollector& collector)
{
    const float limit = lowerIsBetter ? 1 - degree : degree;
    for (int y = 0; y < scores.rows; ++y) {
        const float* row = scores.ptr<float>(y);
        for (int x = 0; x < scores.cols; ++x) {
            const float score = row[x];
            const bool hit = lowerIsBetter ? score <= limit : score >= limit;
            if (!hit)
                continue;
            const bool stop = lowerIsBetter ? collector.Add(x, y, score, std::less<float>())
                                            : collector.Add(x, y, score, std::greater<float>());
            if (stop)
                return true;
        }
    }
    return false;
}

// The score map of a search, in storage the thread keeps: a screenshot is searched for one template
// after another.
cv::Mat ScoreMap(const cv::Size& size)
{
    thread_local ScratchImage storage;
    return storage.Take(size, CV_32F);
}

// Own generator for the key pixels, so that matching never reseeds or advances the process-wide
// rand() that the robot's other random choices draw from.
std::mt19937& KeyPixelGenerator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Every search starts with no hits and no best hit; false (silently) when either scene is empty.
bool StartSearch(SRectList& hits, int& bestIndex, const GameScene& source, const GameScene& tmpl)
{
    hits.clear();
    bestIndex = -1;
    return source.IsValid() && tmpl.IsValid();
}

struct KeyPixel {
    cv::Vec3b color;
};

} // namespace

bool GameScene::Contains(SRectList& hits, const GameScene& source, const GameScene& tmpl, float degree,
                         int& bestIndex, int method, int maxCount)
{
    if (method == 8)
        return ContainsFuzzy(source, tmpl, degree, hits, bestIndex, maxCount);
    if (!StartSearch(hits, bestIndex, source, tmpl))
        return false;
    if (method < 0 || method > 8) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unknown matching method: " << method << "!");
        return false;
    }
    degree = ClampDegree(degree, TAMSEL_FUNCTION);

    const cv::Mat& src = source.m_image;
    const cv::Mat& tpl = tmpl.m_image;
    if (src.type() != tpl.type()) {
        if (tpl.channels() != 4) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Source and Template image types are different!");
            return false;
        }
        if (method == 6)
            return ContainsWithMask(source, tmpl, degree, hits, bestIndex, maxCount);
        if (method == 7)
            return ContainsWithMaskColorKey(source, tmpl, degree, hits, bestIndex, maxCount);
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Match image with mask, need use method 6 or 7!");
        return false;
    }
    if (method == 6 || method == 7) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Method " << method
                                                 << " needs a template with a mask and a source without one!");
        return false;
    }

    const std::optional<cv::Size> size = ScoreMapSize(src, tpl, TAMSEL_FUNCTION);
    if (!size)
        return false;
    if (method == cv::TM_CCOEFF_NORMED && IsFlatForCoefficients(tpl, TAMSEL_FUNCTION))
        return false;
    cv::Mat scores = ScoreMap(*size);
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] { cv::matchTemplate(src, tpl, scores, method); }))
        return false;

    HitCollector collector(hits, bestIndex, maxCount, tpl.size());
    const bool lowerIsBetter = method == cv::TM_SQDIFF || method == cv::TM_SQDIFF_NORMED;
    return ScanScores(scores, degree, lowerIsBetter, collector) || !hits.empty();
}

bool GameScene::ContainsWithMask(const GameScene& source, const GameScene& tmpl, float degree, SRectList& hits,
                                 int& bestIndex, int maxCount)
{
    if (!StartSearch(hits, bestIndex, source, tmpl))
        return false;
    degree = ClampDegree(degree, TAMSEL_FUNCTION);
    if (tmpl.m_image.channels() != 4) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Template image has NO mask channel!");
        return false;
    }
    if (!ScoreMapSize(source.m_image, tmpl.m_image, TAMSEL_FUNCTION))
        return false;

    cv::Mat sums;
    double alphaSum = 0;
    const bool computed = SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::Mat sourceFirst;
        cv::Mat templateFirst;
        cv::Mat alpha;
        cv::extractChannel(source.m_image, sourceFirst, 0);
        cv::extractChannel(tmpl.m_image, templateFirst, 0);
        cv::extractChannel(tmpl.m_image, alpha, 3);
        alphaSum = cv::sum(alpha)[0];
        sums = MaskedDifference::Sums(sourceFirst, templateFirst, alpha);
    });
    if (!computed)
        return false;

    // A fully transparent template gives 0 * infinity: not a number, so no hit anywhere.
    const double k = 1.0 / alphaSum;
    HitCollector collector(hits, bestIndex, maxCount, tmpl.m_image.size());
    for (int y = 0; y < sums.rows; ++y) {
        const double* row = sums.ptr<double>(y);
        for (int x = 0; x < sums.cols; ++x) {
            const float difference = static_cast<float>(row[x] * k);
            const float score = static_cast<float>(1 - difference);
            if (score >= degree && collector.Add(x, y, score, std::greater<float>()))
                return true;
        }
    }
    return !hits.empty();
}

bool GameScene::ContainsWithMaskColorKey(const GameScene& source, const GameScene& tmpl, float degree,
                                         SRectList& hits, int& bestIndex, int maxCount)
{
    if (!StartSearch(hits, bestIndex, source, tmpl))
        return false;
    ClampDegree(degree, TAMSEL_FUNCTION); // logged when out of range, otherwise unused
    const cv::Mat& tpl = tmpl.m_image;
    const cv::Mat& src = source.m_image;
    if (tpl.channels() != 4) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Template image has NO mask channel!");
        return false;
    }
    if (src.type() != CV_8UC3 || tpl.depth() != CV_8U) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Colour key needs an 8-bit three-channel Source!");
        return false;
    }

    const std::uint64_t started = Tamsel::GetClock().Monotonic().count();
    std::map<std::pair<int, int>, KeyPixel> keys; // ordered by (y, x)
    auto& generator = KeyPixelGenerator();
    for (int draw = 0; draw < kColorKeyDraws && static_cast<int>(keys.size()) < kColorKeyPixels; ++draw) {
        const int x = static_cast<int>(generator() % static_cast<unsigned>(tpl.cols));
        const int y = static_cast<int>(generator() % static_cast<unsigned>(tpl.rows));
        const cv::Vec4b& pixel = tpl.at<cv::Vec4b>(y, x);
        if (pixel[3] != 0)
            keys.try_emplace({y, x}, KeyPixel{cv::Vec3b(pixel[0], pixel[1], pixel[2])});
    }
    if (keys.empty()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "No key pixel found!");
        return false;
    }
    const std::uint64_t elapsedNanoseconds = Tamsel::GetClock().Monotonic().count() - started;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Find key points cost: " << elapsedNanoseconds / 1000 / 1000);

    const auto size = ScoreMapSize(src, tpl, TAMSEL_FUNCTION);
    if (!size)
        return false;
    SCENE_LOGF(Tamsel::LOG_LEVEL_DEBUG, "Source w=%d, h=%d, type=%d", src.cols, src.rows, src.type());
    SCENE_LOGF(Tamsel::LOG_LEVEL_DEBUG, "Template w=%d, h=%d, type=%d", tpl.cols, tpl.rows, CV_8UC3);
    SCENE_LOGF(Tamsel::LOG_LEVEL_DEBUG, "Result w=%d, h=%d, type=%d", size->width, size->height, CV_32FC1);

    HitCollector collector(hits, bestIndex, maxCount, tpl.size());
    for (int y = 0; y < size->height; ++y) {
        for (int x = 0; x < size->width; ++x) {
            bool all = true;
            for (const auto& [position, key] : keys) {
                if (src.at<cv::Vec3b>(y + position.first, x + position.second) != key.color) {
                    all = false;
                    break;
                }
            }
            if (all && collector.AddLatest(x, y))
                return true;
        }
    }
    return !hits.empty();
}

bool GameScene::ContainsFuzzy(const GameScene& source, const GameScene& tmpl, float degree, SRectList& hits,
                              int& bestIndex, int maxCount)
{
    if (!StartSearch(hits, bestIndex, source, tmpl))
        return false;
    degree = ClampDegree(degree, TAMSEL_FUNCTION);
    const cv::Mat& src = source.m_image;
    const cv::Mat& tpl = tmpl.m_image;
    if (src.type() != tpl.type()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Source and Template image types are different!");
        return false;
    }
    const std::optional<cv::Size> size = ScoreMapSize(src, tpl, TAMSEL_FUNCTION);
    if (!size || IsFlatForCoefficients(tpl, TAMSEL_FUNCTION))
        return false;
    cv::Mat scores = ScoreMap(*size);
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
            cv::matchTemplate(src, tpl, scores, cv::TM_CCOEFF_NORMED);
            cv::normalize(scores, scores, 0, 1, cv::NORM_MINMAX);
        }))
        return false;
    HitCollector collector(hits, bestIndex, maxCount, tpl.size());
    return ScanScores(scores, degree, false, collector) || !hits.empty();
}

bool GameScene::ContainsInRect(const GameScene& tmpl, float degree, SRectList& hits, int& bestIndex,
                               const SRect& searchRect, int method, int maxCount) const
{
    hits.clear();
    bestIndex = -1;
    if (searchRect.left < 0 || searchRect.top < 0 || searchRect.Width() <= 0 || searchRect.Height() <= 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "subRect is invalid!");
        return false;
    }
    const GameScenePtr view = GetSubScene(searchRect, false);
    if (!view) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "SubScene is NULL!");
        return false;
    }
    const bool found = Contains(hits, *view, tmpl, degree, bestIndex, method, maxCount);
    if (found)
        for (SRect& hit : hits)
            hit.Offset(searchRect.left, searchRect.top);
    return found;
}

bool GameScene::MergeRects(SRectList& rects)
{
    if (rects.size() < 2)
        return false;
    const std::size_t countBefore = rects.size();
    Tamsel::List<SRect> pending(rects.begin(), rects.end());
    rects.clear();
    while (!pending.empty()) {
        SRect current = pending.front();
        pending.pop_front();
        // One walk: a rectangle passed before the current one grew is not looked at again.
        for (auto it = pending.begin(); it != pending.end();) {
            if (current.Intersect(*it)) {
                current.Union(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        rects.push_back(current);
    }
    return rects.size() != countBefore;
}
