#include "assistant/robot/QuickMatch.h"
#include "assistant/recognition/GameScene.h"
#include "tools/datagen/ScreenComposer.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Datagen;

constexpr float kDegree = 0.95f; // every sub-scene of the data table asks for it

// A search area around a template drawn at the place, as the data table gives one: a margin of 8.
SRect Around(const cv::Rect& place, const cv::Size& screen = {kFrameWidth, kFrameHeight})
{
    return SRect(std::max(place.x - 8, 0), std::max(place.y - 8, 0), std::min(place.x + place.width + 8, screen.width),
                 std::min(place.y + place.height + 8, screen.height));
}

// The part of the screen around a place that its search looks at, cut at even coordinates as the
// screen itself is even, so that the reduced copy pairs the pixels as it does on the whole screen;
// `place` becomes relative to it.
cv::Mat CutAround(const cv::Mat& screen, cv::Rect& place)
{
    const auto even = [](int coordinate) { return std::max(coordinate, 0) & ~1; };
    const cv::Rect part = cv::Rect(cv::Point(even(place.x - 16), even(place.y - 16)),
                                   cv::Point(even(place.br().x + 17), even(place.br().y + 17))) &
                          cv::Rect(0, 0, screen.cols, screen.rows);
    place -= part.tl();
    return screen(part).clone();
}

bool FullSearchFinds(const cv::Mat& screen, const cv::Mat& image, const SRect& rect, float degree)
{
    SRectList hits;
    int best = -1;
    return GameScene(screen).ContainsInRect(GameScene(image), degree, hits, best, rect, 5, 2);
}

struct SNamedTemplate {
    std::string name;
    cv::Mat image;
};

// Templates whose detail is finer than the reduced copy's pixels: stripes and checks of one and two
// pixels, and text drawn without smoothing.
std::vector<SNamedTemplate> FineTemplates()
{
    std::vector<SNamedTemplate> templates;
    const auto pattern = [&](const std::string& name, int width, int height, auto white) {
        cv::Mat image(height, width, CV_8UC3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.at<cv::Vec3b>(y, x) = white(x, y) ? cv::Vec3b(255, 255, 255) : cv::Vec3b(20, 30, 40);
        }
        templates.push_back({name, image});
    };
    pattern("2-pixel stripes across", 32, 32, [](int x, int) { return x / 2 % 2 == 0; });
    pattern("2-pixel stripes down", 32, 32, [](int, int y) { return y / 2 % 2 == 0; });
    pattern("1-pixel stripes", 33, 17, [](int x, int) { return x % 2 == 0; });
    pattern("1-pixel checks", 24, 24, [](int x, int y) { return (x + y) % 2 == 0; });
    pattern("2-pixel checks", 24, 24, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; });
    for (const char* text : {"Attack!", "Gold 1 234", "Train troops", "il1|"}) {
        cv::Mat label(18, 9 * static_cast<int>(std::string(text).size()) + 4, CV_8UC3, cv::Scalar(60, 40, 20));
        cv::putText(label, text, cv::Point(2, 13), cv::FONT_HERSHEY_PLAIN, 1.0, cv::Scalar(230, 240, 255), 1,
                    cv::LINE_8);
        templates.push_back({std::string("text \"") + text + "\"", label});
    }
    return templates;
}

// The first look may only spare searches that find nothing. Every template is shown at each of the
// four pixel phases of the reduced copy, as it is and disturbed by noise (the full search then
// scores it below 1, often just above the degree or below it): wherever the full search finds it,
// the first look lets the search through.
TEST(QuickMatchTest, NoTemplateIsTurnedAwayWhereTheFullSearchFindsIt)
{
    std::vector<SNamedTemplate> templates = FineTemplates();
    for (const SubSceneDescription& desc : SubScenes()) {
        const cv::Mat image = TemplateImage(desc, {});
        if (QuickMatch::AppliesTo(desc.method, image))
            templates.push_back({desc.key, image});
    }
    const Screen backdrop(Backdrop::eVillage);
    cv::RNG random(7);
    // One place for each pixel phase, each over other ground.
    const cv::Point places[] = {{100, 200}, {101, 201}, {346, 59}, {523, 412}};
    const double noises[] = {0.0, 24.0};
    std::size_t foundAsDrawn = 0;
    std::size_t foundDisturbed = 0;
    for (const SNamedTemplate& t : templates) {
        ASSERT_TRUE(QuickMatch::AppliesTo(5, t.image)) << t.name;
        const QuickMatch::SReducedTemplate reduced = QuickMatch::ReduceTemplate(t.image);
        for (const cv::Point at : places) {
            for (const double noise : noises) {
                SCOPED_TRACE(t.name + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " noise " +
                             std::to_string(noise));
                cv::Rect place(at, t.image.size());
                cv::Mat screen = CutAround(backdrop.Image(), place);
                t.image.copyTo(screen(place));
                if (noise > 0) {
                    cv::Mat disturbance(place.size(), CV_16SC3);
                    random.fill(disturbance, cv::RNG::NORMAL, 0, noise);
                    cv::Mat shown;
                    screen(place).convertTo(shown, CV_16SC3);
                    cv::Mat disturbed = shown + disturbance;
                    disturbed.convertTo(screen(place), CV_8UC3);
                }
                const SRect rect = Around(place, screen.size());
                if (!FullSearchFinds(screen, t.image, rect, kDegree))
                    continue;
                ++(noise > 0 ? foundDisturbed : foundAsDrawn);
                EXPECT_TRUE(QuickMatch::MayMatch(QuickMatch::ReduceScreen(screen), reduced, rect, kDegree));
            }
        }
    }
    EXPECT_EQ(foundAsDrawn, templates.size() * std::size(places));
    EXPECT_GT(foundDisturbed * 2, foundAsDrawn) << "most disturbed ones still score the degree, many barely";
}

// Its worth: on a screen that shows none of them, most searches are spared.
TEST(QuickMatchTest, MostSearchesWhereNothingLikeTheTemplateShowsAreSpared)
{
    const cv::Mat screen = QuickMatch::ReduceScreen(Screen(Backdrop::eResult).Image());
    int looked = 0;
    int spared = 0;
    for (const SubSceneDescription& desc : SubScenes()) {
        const cv::Mat image = TemplateImage(desc, {});
        if (!QuickMatch::AppliesTo(desc.method, image))
            continue;
        ++looked;
        spared += QuickMatch::MayMatch(screen, QuickMatch::ReduceTemplate(image), Around(desc.place), kDegree) ? 0 : 1;
    }
    EXPECT_GT(looked, 100);
    EXPECT_GE(spared * 10, looked * 9);
}

TEST(QuickMatchTest, TemplatesItCannotJudgeAreLeftToTheFullSearch)
{
    const cv::Mat image = TemplateImage(*FindSubScene("abnormal_needrest"), {});
    EXPECT_FALSE(QuickMatch::AppliesTo(6, image)) << "masked methods always search in full";
    EXPECT_FALSE(QuickMatch::AppliesTo(8, image)) << "method 8 rescales every search to its own best";
    EXPECT_FALSE(QuickMatch::AppliesTo(5, image(cv::Rect(0, 0, 15, 40)))) << "too small to reduce";
    EXPECT_TRUE(QuickMatch::ReduceTemplate(cv::Mat(20, 20, CV_8UC3, cv::Scalar(9, 9, 9))).Empty()) << "flat";

    // Stripes of two pixels vanish at half size when they start at an odd place: the places of
    // that parity are always searched, those of the other are judged.
    const cv::Mat stripes = FineTemplates().front().image;
    const QuickMatch::SReducedTemplate reduced = QuickMatch::ReduceTemplate(stripes);
    const cv::Mat blank = QuickMatch::ReduceScreen(Screen(Backdrop::eResult).Image());
    EXPECT_FALSE(QuickMatch::MayMatch(blank, reduced, SRect(100, 100, 132, 140), kDegree)) << "even places only";
    EXPECT_TRUE(QuickMatch::MayMatch(blank, reduced, SRect(101, 100, 133, 140), kDegree)) << "odd places only";
}

} // namespace
