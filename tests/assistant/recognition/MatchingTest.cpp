#include "assistant/recognition/GameScene.h"
#include "assistant/recognition/MaskedDifference.h"
#include "engine/log/LogLevel.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

cv::Mat Noise(int rows, int cols, int type, std::uint64_t seed)
{
    cv::Mat image(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

cv::Mat WithAlpha(const cv::Mat& bgr, const cv::Mat& alpha)
{
    cv::Mat channels[4];
    cv::split(bgr, channels);
    channels[3] = alpha;
    cv::Mat bgra;
    cv::merge(channels, 4, bgra);
    return bgra;
}

cv::Mat Opaque(const cv::Mat& bgr)
{
    return WithAlpha(bgr, cv::Mat(bgr.size(), CV_8UC1, cv::Scalar(255)));
}

SRect HitAt(int x, int y, const cv::Mat& tmpl)
{
    return SRect(x, y, x + tmpl.cols, y + tmpl.rows);
}

bool Logged(const Tamsel::MemoryLogListener& log, std::int32_t level, const std::string& function,
            const std::string& message)
{
    for (const auto& line : log.Lines())
        if (line.level == level && line.function == function && line.message == message)
            return true;
    return false;
}

struct Search {
    SRectList hits;
    int best = 99;
    bool found = false;
};

Search Find(const cv::Mat& source, const cv::Mat& tmpl, float degree, int method, int maxCount = 0)
{
    Search s;
    s.found = GameScene::Contains(s.hits, GameScene(source), GameScene(tmpl), degree, s.best, method, maxCount);
    return s;
}

TEST(ContainsTest, EveryMethodFindsACutOutTemplateExactlyOnce)
{
    const cv::Mat source = Noise(60, 80, CV_8UC3, 1);
    const cv::Mat tmpl = source(cv::Rect(17, 11, 12, 9)).clone();
    struct Case {
        int method;
        float degree;
        cv::Mat tmpl;
    } const cases[] = {
        {0, 0.999f, tmpl}, {1, 0.99f, tmpl},          {3, 0.999f, tmpl},         {5, 0.95f, tmpl},
        {6, 0.999f, Opaque(tmpl)}, {7, 0.5f, Opaque(tmpl)}, {8, 0.999f, tmpl},
    };
    for (const auto& c : cases) {
        const Search s = Find(source, c.tmpl, c.degree, c.method);
        EXPECT_TRUE(s.found) << c.method;
        ASSERT_EQ(s.hits.size(), 1u) << c.method;
        EXPECT_EQ(s.hits[0], HitAt(17, 11, tmpl)) << c.method;
        EXPECT_EQ(s.best, 0) << c.method;
    }
}

TEST(ContainsTest, HitsComeInScanOrderAndStopAtTheMaximumCount)
{
    const cv::Mat patch = Noise(5, 6, CV_8UC3, 2);
    cv::Mat source(30, 40, CV_8UC3, cv::Scalar::all(0));
    const cv::Point places[] = {{30, 2}, {5, 10}, {20, 10}};
    for (const auto& p : places)
        patch.copyTo(source(cv::Rect(p.x, p.y, patch.cols, patch.rows)));

    for (int method : {5, 6}) {
        const cv::Mat tmpl = method == 6 ? Opaque(patch) : patch;
        const Search all = Find(source, tmpl, 0.99f, method, 0);
        ASSERT_EQ(all.hits.size(), 3u) << method;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(all.hits[i], HitAt(places[i].x, places[i].y, patch)) << method;
        const Search two = Find(source, tmpl, 0.99f, method, 2);
        EXPECT_TRUE(two.found);
        EXPECT_EQ(two.hits.size(), 2u) << method;
        const Search one = Find(source, tmpl, 0.99f, method, 1);
        ASSERT_EQ(one.hits.size(), 1u);
        EXPECT_EQ(one.hits[0], HitAt(30, 2, patch));
    }
    // Exact ties keep the earliest hit; the colour key names the latest.
    EXPECT_EQ(Find(source, Opaque(patch), 0.99f, 6).best, 0);
    EXPECT_EQ(Find(source, Opaque(patch), 0.5f, 7).best, 2);
}

TEST(ContainsTest, BestIndexFollowsTheMethodsDirection)
{
    const cv::Mat patch = Noise(6, 6, CV_8UC3, 3);
    cv::Mat blurred = patch.clone();
    blurred.at<cv::Vec3b>(2, 2) = cv::Vec3b(blurred.at<cv::Vec3b>(2, 2)[0] ^ 0x10, 0, 0);
    cv::Mat source(20, 30, CV_8UC3, cv::Scalar::all(0));
    blurred.copyTo(source(cv::Rect(1, 1, 6, 6)));  // near match first in scan order
    patch.copyTo(source(cv::Rect(20, 10, 6, 6)));  // exact match later
    for (int method : {1, 3, 5, 6}) {
        const Search s = Find(source, method == 6 ? Opaque(patch) : patch, 0.9f, method);
        ASSERT_EQ(s.hits.size(), 2u) << method;
        EXPECT_EQ(s.hits[1], HitAt(20, 10, patch)) << method;
        EXPECT_EQ(s.best, 1) << method;
    }
}

TEST(ContainsTest, ThresholdRuleOfDifferencesAndCorrelations)
{
    // Two pixels: normalised squared difference of (25, 25) against (20, 20) is 0.05, normalised
    // correlation of (4, 3) against (3, 4) is 0.96.
    const cv::Mat diffSource = (cv::Mat_<unsigned char>(1, 2) << 25, 25);
    const cv::Mat diffTemplate = (cv::Mat_<unsigned char>(1, 2) << 20, 20);
    const cv::Mat corrSource = (cv::Mat_<unsigned char>(1, 2) << 4, 3);
    const cv::Mat corrTemplate = (cv::Mat_<unsigned char>(1, 2) << 3, 4);
    struct Case {
        int method;
        float degree;
        bool hit;
    } const cases[] = {{1, 0.94f, true}, {1, 0.96f, false}, {3, 0.95f, true}, {3, 0.97f, false}};
    for (const auto& c : cases) {
        const bool difference = c.method == 1;
        const Search s = Find(difference ? diffSource : corrSource, difference ? diffTemplate : corrTemplate,
                             c.degree, c.method);
        EXPECT_EQ(s.found, c.hit) << c.method << " " << c.degree;
        EXPECT_EQ(s.best, c.hit ? 0 : -1);
    }
}

TEST(ContainsTest, DegreeIsClampedWithALogLine)
{
    const cv::Mat source = Noise(20, 20, CV_8UC3, 4);
    const cv::Mat tmpl = source(cv::Rect(3, 3, 5, 5)).clone();
    struct Case {
        float degree;
        const char* line;
    } const cases[] = {
        {0.0f, "matchingDegree: 0.000000 out of range[0-1], set to 0.001"},
        {-2.0f, "matchingDegree: -2.000000 out of range[0-1], set to 0.001"},
        {1.0f, "matchingDegree: 1.000000 out of range[0-1], set to 0.999"},
        {1.5f, "matchingDegree: 1.500000 out of range[0-1], set to 0.999"},
    };
    for (const auto& c : cases) {
        Tamsel::ScopedLogCapture log;
        Find(source, tmpl, c.degree, 5);
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_ERROR, "GameScene::Contains", c.line)) << c.line;
        Find(source, tmpl, c.degree, 8);
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_ERROR, "GameScene::ContainsFuzzy", c.line)) << c.line;
    }
    // 1.5 becomes 0.999: the exact place still matches.
    EXPECT_EQ(Find(source, tmpl, 1.5f, 5).hits.size(), 1u);
}

TEST(ContainsTest, RefusedInputsFailWithTheirLogLine)
{
    const cv::Mat bgr = Noise(20, 20, CV_8UC3, 5);
    const cv::Mat bgra = Opaque(bgr);
    struct Case {
        cv::Mat source;
        cv::Mat tmpl;
        int method;
        const char* function;
        const char* line;
    } const cases[] = {
        {bgra, bgr(cv::Rect(0, 0, 4, 4)), 5, "GameScene::Contains", "Source and Template image types are different!"},
        {bgr, bgra(cv::Rect(0, 0, 4, 4)), 5, "GameScene::Contains", "Match image with mask, need use method 6 or 7!"},
        {bgr, bgr, 1, "GameScene::Contains", nullptr},
        {bgr(cv::Rect(0, 0, 4, 4)), bgr, 1, "GameScene::Contains", "Template image size is larger than Source!"},
        {bgr(cv::Rect(0, 0, 4, 4)), bgra, 6, "GameScene::ContainsWithMask", "Template image size is larger than Source!"},
        {bgr, bgr(cv::Rect(0, 0, 4, 4)), -1, "GameScene::Contains", "Unknown matching method: -1!"},
        {bgr, bgr(cv::Rect(0, 0, 4, 4)), 9, "GameScene::Contains", "Unknown matching method: 9!"},
        {bgr, bgr(cv::Rect(0, 0, 4, 4)), 6, "GameScene::Contains",
         "Method 6 needs a template with a mask and a source without one!"},
        {bgra, bgra(cv::Rect(0, 0, 4, 4)), 7, "GameScene::Contains",
         "Method 7 needs a template with a mask and a source without one!"},
        {bgra, bgr(cv::Rect(0, 0, 4, 4)), 8, "GameScene::ContainsFuzzy", "Source and Template image types are different!"},
    };
    for (const auto& c : cases) {
        Tamsel::ScopedLogCapture log;
        Search s;
        s.hits.push_back({1, 1, 1, 1});
        ASSERT_NO_THROW(s.found = GameScene::Contains(s.hits, GameScene(c.source), GameScene(c.tmpl), 0.9f, s.best,
                                                      c.method, 0));
        if (!c.line) { // a template of the source's own size is fine
            EXPECT_TRUE(s.found);
            continue;
        }
        EXPECT_FALSE(s.found) << c.line;
        EXPECT_TRUE(s.hits.empty()) << c.line;
        EXPECT_EQ(s.best, -1) << c.line;
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_ERROR, c.function, c.line)) << c.line;
    }
}

TEST(ContainsTest, EmptyScenesFailSilently)
{
    Tamsel::ScopedLogCapture log;
    const cv::Mat bgr = Noise(8, 8, CV_8UC3, 6);
    for (int method = 0; method <= 8; ++method) {
        EXPECT_FALSE(Find(cv::Mat(), bgr, 0.9f, method).found);
        EXPECT_FALSE(Find(bgr, cv::Mat(), 0.9f, method).found);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ContainsTest, FlatTemplateIsNoCoefficientMatch)
{
    const cv::Mat source = Noise(30, 30, CV_8UC3, 7);
    const cv::Mat flat(6, 6, CV_8UC3, cv::Scalar(40, 50, 60));
    for (int method : {5, 8}) {
        Tamsel::ScopedLogCapture log;
        const Search s = Find(source, flat, 0.8f, method);
        EXPECT_FALSE(s.found) << method;
        EXPECT_TRUE(s.hits.empty());
        EXPECT_TRUE(log.Contains("Template image is flat")) << method;
    }
}

TEST(ContainsWithMaskTest, TransparentPixelsNeverCount)
{
    const cv::Mat source = Noise(24, 24, CV_8UC3, 8);
    cv::Mat patch = source(cv::Rect(9, 5, 8, 8)).clone();
    cv::Mat alpha(8, 8, CV_8UC1, cv::Scalar(255));
    alpha(cv::Rect(0, 0, 4, 8)).setTo(0);
    patch(cv::Rect(0, 0, 4, 8)).setTo(cv::Scalar::all(0)); // differs, but only under transparent pixels
    const Search s = Find(source, WithAlpha(patch, alpha), 0.999f, 6);
    ASSERT_EQ(s.hits.size(), 1u);
    EXPECT_EQ(s.hits[0], HitAt(9, 5, patch));

    const cv::Mat clear(8, 8, CV_8UC1, cv::Scalar(0));
    EXPECT_FALSE(Find(source, WithAlpha(patch, clear), 0.001f, 6).found);

    Tamsel::ScopedLogCapture log;
    Search direct;
    EXPECT_FALSE(GameScene::ContainsWithMask(GameScene(source), GameScene(patch), 0.5f, direct.hits, direct.best, 0));
    EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_ERROR, "GameScene::ContainsWithMask", "Template image has NO mask channel!"));
}

// The definition the fast form must reproduce: sum over the template of (S xor T) and A.
cv::Mat NaiveMaskedSums(const cv::Mat& s, const cv::Mat& t, const cv::Mat& a)
{
    cv::Mat sums(s.rows - t.rows + 1, s.cols - t.cols + 1, CV_64F);
    for (int y = 0; y < sums.rows; ++y)
        for (int x = 0; x < sums.cols; ++x) {
            std::int64_t sum = 0;
            for (int ty = 0; ty < t.rows; ++ty)
                for (int tx = 0; tx < t.cols; ++tx)
                    sum += (s.at<unsigned char>(y + ty, x + tx) ^ t.at<unsigned char>(ty, tx)) & a.at<unsigned char>(ty, tx);
            sums.at<double>(y, x) = static_cast<double>(sum);
        }
    return sums;
}

TEST(ContainsWithMaskTest, FastSumsEqualTheDefinition)
{
    const cv::Mat source = Noise(120, 200, CV_8UC1, 9);
    const cv::Size sizes[] = {{16, 16}, {48, 48}, {120, 40}, {1, 1}, {200, 120}};
    std::uint64_t seed = 10;
    for (const cv::Size& size : sizes) {
        const cv::Mat tmpl = Noise(size.height, size.width, CV_8UC1, seed++);
        cv::Mat alpha = Noise(size.height, size.width, CV_8UC1, seed++); // any alpha values, not just 0/255
        const cv::Mat fast = MaskedDifference::Sums(source, tmpl, alpha);
        const cv::Mat naive = NaiveMaskedSums(source, tmpl, alpha);
        EXPECT_EQ(cv::norm(fast, naive, cv::NORM_INF), 0.0) << size;

        // The same template with at most 256 opaque pixels, at the largest alpha.
        cv::Mat sparse(size, CV_8UC1, cv::Scalar(0));
        for (int i = 0; i < std::min(256, size.area()); ++i)
            sparse.at<unsigned char>((i * 7) % size.height, (i * 13) % size.width) = 255;
        EXPECT_EQ(cv::norm(MaskedDifference::Sums(source, tmpl, sparse), NaiveMaskedSums(source, tmpl, sparse),
                           cv::NORM_INF),
                  0.0)
            << size << " sparse";
    }
}

TEST(ContainsWithMaskColorKeyTest, OnlyOpaquePixelsAreKeys)
{
    const cv::Vec3b key(10, 200, 30);
    cv::Mat source(20, 30, CV_8UC3, cv::Scalar(0, 0, 0));
    source.at<cv::Vec3b>(4, 5) = key;
    source.at<cv::Vec3b>(12, 20) = key;
    // One opaque pixel in the middle; the transparent ones carry a colour found nowhere.
    cv::Mat tmpl(3, 3, CV_8UC4, cv::Scalar(1, 2, 3, 0));
    tmpl.at<cv::Vec4b>(1, 1) = cv::Vec4b(key[0], key[1], key[2], 255);
    const Search s = Find(source, tmpl, 0.9f, 7);
    ASSERT_EQ(s.hits.size(), 2u);
    EXPECT_EQ(s.hits[0], HitAt(4, 3, tmpl));
    EXPECT_EQ(s.hits[1], HitAt(19, 11, tmpl));
    EXPECT_EQ(s.best, 1);
}

TEST(ContainsWithMaskColorKeyTest, RefusalsAndLogLines)
{
    const cv::Mat source(20, 30, CV_8UC3, cv::Scalar::all(0));
    {
        Tamsel::ScopedLogCapture log;
        EXPECT_FALSE(Find(source, cv::Mat(5, 5, CV_8UC4, cv::Scalar::all(0)), 0.9f, 7).found);
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_WARNING, "GameScene::ContainsWithMaskColorKey", "No key pixel found!"));
    }
    {
        Tamsel::ScopedLogCapture log;
        EXPECT_TRUE(Find(source, cv::Mat(5, 5, CV_8UC4, cv::Scalar(0, 0, 0, 255)), 0.9f, 7).found);
        EXPECT_TRUE(log.Contains("Find key points cost: "));
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_DEBUG, "GameScene::ContainsWithMaskColorKey", "Source w=30, h=20, type=16"));
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_DEBUG, "GameScene::ContainsWithMaskColorKey", "Template w=5, h=5, type=16"));
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_DEBUG, "GameScene::ContainsWithMaskColorKey", "Result w=26, h=16, type=5"));
    }
    {
        // A grey source has one byte a pixel: it must not be read as three.
        Tamsel::ScopedLogCapture log;
        Search s;
        EXPECT_FALSE(GameScene::ContainsWithMaskColorKey(GameScene(cv::Mat(20, 30, CV_8UC1, cv::Scalar(0))),
                                                         GameScene(cv::Mat(5, 5, CV_8UC4, cv::Scalar(0, 0, 0, 255))),
                                                         0.9f, s.hits, s.best, 0));
        EXPECT_TRUE(log.Contains("three-channel"));
    }
}

TEST(ContainsWithMaskColorKeyTest, LeavesTheProcessRandomSequenceAlone)
{
    const cv::Mat source = Noise(30, 30, CV_8UC3, 11);
    const cv::Mat tmpl = Opaque(source(cv::Rect(2, 2, 6, 6)).clone());
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(1234);
    EXPECT_EQ(std::rand(), first);
    Find(source, tmpl, 0.5f, 7);
    EXPECT_EQ(std::rand(), second);
}

TEST(ContainsFuzzyTest, BestPlaceAlwaysHitsUnlessAllScoresAreEqual)
{
    const cv::Mat source = Noise(40, 40, CV_8UC3, 12);
    const cv::Mat unrelated = Noise(7, 7, CV_8UC3, 13);
    const Search s = Find(source, unrelated, 0.999f, 8);
    EXPECT_TRUE(s.found);
    EXPECT_GE(s.hits.size(), 1u);

    const Search whole = Find(source, source, 0.5f, 8);
    EXPECT_FALSE(whole.found);
    EXPECT_TRUE(whole.hits.empty());
}

TEST(ContainsInRectTest, HitsAreInSourceCoordinates)
{
    cv::Mat source(666, 800, CV_8UC3, cv::Scalar::all(0));
    const cv::Mat patch = Noise(9, 7, CV_8UC3, 14);
    patch.copyTo(source(cv::Rect(103, 204, 7, 9)));
    const GameScene screen(source);
    SRectList hits;
    int best = 99;
    EXPECT_TRUE(screen.ContainsInRect(GameScene(patch), 0.95f, hits, best, {100, 200, 300, 400}, 5, 0));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], SRect(103, 204, 110, 213));
    EXPECT_EQ(best, 0);
}

TEST(ContainsInRectTest, BadRectanglesFailWithTheirLogLine)
{
    const GameScene screen(cv::Mat(666, 800, CV_8UC3, cv::Scalar::all(0)));
    const GameScene tmpl(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(1)));
    struct Case {
        SRect rect;
        const char* line;
    } const cases[] = {
        {{-1, 0, 10, 10}, "subRect is invalid!"},
        {{0, -1, 10, 10}, "subRect is invalid!"},
        {{10, 10, 10, 20}, "subRect is invalid!"},
        {{1, 0, INT32_MIN, 10}, "subRect is invalid!"},
        {{0, 1, 10, INT32_MIN}, "subRect is invalid!"},
        {{700, 600, 900, 700}, "SubScene is NULL!"},
    };
    for (const auto& c : cases) {
        Tamsel::ScopedLogCapture log;
        SRectList hits{{1, 1, 2, 2}};
        int best = 5;
        EXPECT_FALSE(screen.ContainsInRect(tmpl, 0.9f, hits, best, c.rect, 5, 0));
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(best, -1);
        EXPECT_TRUE(Logged(log, Tamsel::LOG_LEVEL_ERROR, "GameScene::ContainsInRect", c.line)) << c.line;
    }
    Tamsel::ScopedLogCapture log;
    SRectList hits;
    int best = 0;
    EXPECT_FALSE(GameScene().ContainsInRect(tmpl, 0.9f, hits, best, {0, 0, 10, 10}, 5, 0));
    EXPECT_TRUE(log.Contains("SubScene is NULL!"));
}

TEST(MergeRectsTest, OnePassPerRectangle)
{
    struct Case {
        SRectList in;
        SRectList out;
        bool changed;
    } const cases[] = {
        {{}, {}, false},
        {{{0, 0, 10, 10}}, {{0, 0, 10, 10}}, false},
        {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}, true},
        {{{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}, false},
        // The third joins the first; the second, passed earlier in that walk, stays apart.
        {{{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}}, {{0, 0, 25, 10}, {20, 0, 30, 10}}, true},
        {{{0, 0, 5, 5}, {3, 3, 8, 8}, {7, 7, 9, 9}}, {{0, 0, 9, 9}}, true},
    };
    for (const auto& c : cases) {
        SRectList rects = c.in;
        EXPECT_EQ(GameScene::MergeRects(rects), c.changed) << c.in.size();
        EXPECT_EQ(rects, c.out) << c.in.size();
    }
}

} // namespace
