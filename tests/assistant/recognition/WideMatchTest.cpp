#include "assistant/recognition/GameScene.h"
#include "assistant/recognition/WideMatch.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A textured template pasted on a noisy screen: as it is, a little blurred, brighter, and noisier,
// so that some places score just above and some just below a degree.
struct SScreen {
    cv::Mat screen;
    cv::Mat tmpl;
};

SScreen Noisy(int seed, cv::Size templateSize)
{
    cv::RNG rng(seed);
    SScreen made{cv::Mat(480, 640, CV_8UC3), cv::Mat(templateSize, CV_8UC3)};
    rng.fill(made.screen, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(made.screen, made.screen, {5, 5}, 1.5);
    rng.fill(made.tmpl, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(made.tmpl, made.tmpl, {7, 7}, 2.0);
    const cv::Point places[] = {{10, 12}, {300, 40}, {120, 200}, {500, 400}, {610 - templateSize.width, 300}};
    for (std::size_t i = 0; i < std::size(places); ++i) {
        cv::Mat copy = made.tmpl.clone();
        if (i == 1)
            cv::GaussianBlur(copy, copy, {3, 3}, 1.0);
        if (i == 2)
            copy += cv::Scalar::all(30);
        if (i >= 3) {
            cv::Mat noise(copy.size(), CV_8UC3);
            rng.fill(noise, cv::RNG::NORMAL, 0, i == 3 ? 25 : 60);
            cv::add(copy, noise, copy, cv::noArray(), CV_8UC3);
        }
        copy.copyTo(made.screen(cv::Rect(places[i], templateSize)));
    }
    return made;
}

} // namespace

// The wide search lists what the full search lists, place for place, for degrees on both sides of
// the pasted copies' scores and for search areas that do not start at the screen's corner.
TEST(WideMatch, FindsWhatTheFullSearchFinds)
{
    int searched = 0;
    std::size_t hits = 0;
    for (const int seed : {1, 2}) {
        for (const cv::Size size : {cv::Size(36, 36), cv::Size(44, 30), cv::Size(16, 16)}) {
            const SScreen s = Noisy(seed, size);
            const GameScene screen(s.screen);
            const GameScene tmpl(s.tmpl);
            WideMatch::Screen wide;
            wide.Reset(s.screen);
            for (const float degree : {0.6f, 0.8f, 0.9f, 0.95f, 0.99f}) {
                for (const SRect& rect : {SRect(0, 0, 640, 480), SRect(5, 7, 630, 470)}) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << size.width << " x " << size.height
                                                    << ", degree " << degree << ", from " << rect.left);
                    const std::optional<WideMatch::Template> t = WideMatch::Template::Make(s.tmpl, degree);
                    if (!t || !wide.Serves(rect, t->Size()))
                        continue;
                    SRectList full;
                    SRectList found;
                    // Which of two places scoring 1 is the best is rounding; the robot does not ask.
                    int best = -1;
                    screen.ContainsInRect(tmpl, degree, full, best, rect, 5, 0);
                    wide.Find(*t, rect, 0, found, best);
                    EXPECT_EQ(found, full);
                    ++searched;
                    hits += full.size();
                }
            }
        }
    }
    EXPECT_GT(searched, 20);
    EXPECT_GT(hits, 20u);
}

TEST(WideMatch, TakesOnlyTemplatesItCanRuleOutPlacesFor)
{
    const cv::Mat flat(36, 36, CV_8UC3, cv::Scalar(40, 80, 120));
    EXPECT_FALSE(WideMatch::Template::Make(flat, 0.9f));
    cv::Mat grey(36, 36, CV_8UC1);
    cv::randu(grey, 0, 255);
    EXPECT_FALSE(WideMatch::Template::Make(grey, 0.9f));
    const SScreen s = Noisy(1, {36, 36});
    EXPECT_FALSE(WideMatch::Template::Make(s.tmpl, 1.0f));
    EXPECT_TRUE(WideMatch::Template::Make(s.tmpl, 0.99f));

    WideMatch::Screen wide;
    wide.Reset(s.screen);
    EXPECT_FALSE(wide.Serves(SRect(-1, 0, 640, 480), {36, 36}));
    EXPECT_FALSE(wide.Serves(SRect(0, 0, 641, 480), {36, 36}));
    EXPECT_FALSE(wide.Serves(SRect(0, 0, 60, 60), {36, 36})) << "too few places to pay";
}

// What the searches keep from one screenshot to the next is a few screen-sized tables, however many
// layouts of blocks the templates have: the integral (4 bytes a pixel); for each of the four block
// sides, the block sums (4) and their square prefix (8); and four layouts' lengths (8).
TEST(WideMatch, KeepsStorageBoundedByTheScreenWhateverTheLayouts)
{
    // Textured as the pasted templates are: smooth enough for the search to take every size.
    cv::Mat texture(44, 76, CV_8UC3);
    cv::randu(texture, 0, 256);
    cv::GaussianBlur(texture, texture, {7, 7}, 2.0);
    WideMatch::Screen wide;
    SRectList found;
    int best = -1;
    int layouts = 0;
    for (const int seed : {1, 2}) {
        wide.Reset(Noisy(seed, {36, 36}).screen);
        for (int width = 20; width <= 76; width += 8) {
            for (int height = 20; height <= 44; height += 12) {
                const std::optional<WideMatch::Template> t =
                    WideMatch::Template::Make(texture(cv::Rect(0, 0, width, height)), 0.99f);
                if (!t)
                    continue;
                wide.Find(*t, SRect(0, 0, 640, 480), 0, found, best);
                layouts += seed == 1;
            }
        }
    }
    EXPECT_GE(layouts, 16);
    EXPECT_LE(wide.RetainedBytes(), std::size_t{4 + 4 * (4 + 8) + 4 * 8} * 641 * 481);
}
