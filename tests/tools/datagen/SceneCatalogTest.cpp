#include "assistant/recognition/GameScene.h"
#include "tools/datagen/SceneArt.h"
#include "tools/datagen/ScreenComposer.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Datagen;

SRect ToSRect(const cv::Rect& rect)
{
    return SRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

// The whole view is searched for buildings; around its place is enough to see where it is found.
cv::Rect AreaToSearch(const SubSceneDescription& desc)
{
    const cv::Rect view(0, 0, kFrameWidth, kViewHeight);
    if (desc.searchArea != view)
        return desc.searchArea;
    return cv::Rect(desc.place.x - 16, desc.place.y - 16, desc.place.width + 32, desc.place.height + 32) & view;
}

std::vector<Variant> VariantsOf(const SubSceneDescription& desc)
{
    std::vector<Variant> variants = {{false, false}};
    if (desc.locale)
        variants.push_back({true, false});
    if (desc.xmas)
        variants.push_back({false, true});
    return variants;
}

TEST(SceneCatalogTest, EveryTemplateDrawnAtItsPlaceIsFoundThereByItsOwnSearch)
{
    for (const SubSceneDescription& desc : SubScenes()) {
        ASSERT_TRUE(desc.searchArea.contains(desc.place.tl()) &&
                    desc.searchArea.contains(desc.place.br() - cv::Point(1, 1)))
            << desc.key;
        for (const Variant& variant : VariantsOf(desc)) {
            SCOPED_TRACE(desc.key + (variant.english ? " eng" : "") + (variant.christmas ? " xmas" : ""));
            Screen screen(Backdrop::eVillage, variant);
            screen.Draw(desc.key);
            const GameScene frame(screen.Image().clone());
            const GameScene tmpl(TemplateImage(desc, variant));
            SRectList hits;
            int best = -1;
            ASSERT_TRUE(frame.ContainsInRect(tmpl, static_cast<float>(desc.degree), hits, best,
                                             ToSRect(AreaToSearch(desc)), desc.method, 2 * desc.count));
            GameScene::MergeRects(hits);
            EXPECT_EQ(hits, (SRectList{ToSRect(desc.place)}));
        }
    }
}

// Every template, in every variant, against every other of its size, a few pixels either way: none
// takes another for itself, and the language and Christmas variants of one key differ as well.
TEST(SceneCatalogTest, NoTemplateMatchesAnotherOfItsSize)
{
    constexpr int kShift = 3;
    struct Drawn {
        std::string name;
        const SubSceneDescription* desc;
        cv::Mat image;
    };
    std::vector<Drawn> drawn;
    for (const SubSceneDescription& desc : SubScenes()) {
        for (const Variant& variant : VariantsOf(desc))
            drawn.push_back({desc.key + (variant.english ? " eng" : "") + (variant.christmas ? " xmas" : ""), &desc,
                             TemplateImage(desc, variant)});
    }
    const cv::Mat lawn = Screen(Backdrop::eVillageZoomedIn).Image();
    for (const Drawn& target : drawn) {
        // The target on lawn, with room around it.
        cv::Mat ground = lawn(cv::Rect(100, 100, target.image.cols + 2 * kShift, target.image.rows + 2 * kShift)).clone();
        target.image.copyTo(ground(cv::Rect(kShift, kShift, target.image.cols, target.image.rows)));
        for (const Drawn& probe : drawn) {
            if (&probe == &target || probe.image.size() != target.image.size())
                continue;
            cv::Mat scores;
            cv::matchTemplate(ground, probe.image, scores, cv::TM_CCOEFF_NORMED);
            double best = 0;
            cv::minMaxLoc(scores, nullptr, &best);
            EXPECT_LT(best, probe.desc->degree) << probe.name << " matches " << target.name;
        }
    }
}

} // namespace

namespace {

using namespace Datagen;

cv::Point CentreOf(const cv::Rect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// What the game states take from the screen as fixed numbers, checked against the catalogue that
// draws the screens.
TEST(SceneCatalogTest, TheDonateIconsLieAtTheDonateOffsetsFromTheWindowsCentreAndInsideTheFrame)
{
    const char* troops[] = {"barbarian", "archer", "giant", "goblin", "wallbreaker", "balloon", "wizard", "healer",
                            "dragon",    "pekka",  "minion", "hog",   "valkyrie",    "golem",   "witch",  "hound"};
    const cv::Point offsets[] = {{0, 50},   {75, 50},   {150, 50},  {225, 50},  {300, 50},  {375, 50},
                                 {450, 50}, {0, 140},   {75, 140},  {150, 140}, {225, 140}, {300, 140},
                                 {375, 140}, {450, 140}, {0, 230},  {75, 230}};
    const cv::Point centre = CentreOf(FindSubScene("donate_panel")->place);
    for (std::size_t i = 0; i < std::size(troops); ++i) {
        SCOPED_TRACE(troops[i]);
        const SubSceneDescription& icon = *FindSubScene(std::string("donate_provide_") + troops[i]);
        EXPECT_EQ(CentreOf(icon.place), centre + offsets[i]);
        EXPECT_TRUE(cv::Rect(0, 0, kFrameWidth, kViewHeight).contains(icon.place.br() - cv::Point(1, 1)));
    }
}

TEST(SceneCatalogTest, WallsCanBeFoundMoreThanAHundredTimesAndTheCastleCardTwice)
{
    for (const SubSceneDescription& desc : SubScenes()) {
        if (desc.key.starts_with("wall_")) {
            EXPECT_GT(desc.count, 100) << desc.key;
        }
    }
    EXPECT_EQ(FindSubScene("combat_icon_castle")->count, 2);
}

TEST(SceneCatalogTest, WizardTowersOfLevelsSixAndSevenPassTheirColourTestAndNoOtherLevelDoes)
{
    // The search's test: the mean colour of the hit's middle column within 7 of the level's colour.
    const auto meanOfMiddle = [](const char* key) {
        const cv::Mat image = TemplateImage(*FindSubScene(key), {});
        return cv::mean(image.col(image.cols / 2));
    };
    const auto near = [](const cv::Scalar& bgr, int red, int green, int blue) {
        return std::abs(bgr[2] - red) <= 7 && std::abs(bgr[1] - green) <= 7 && std::abs(bgr[0] - blue) <= 7;
    };
    EXPECT_TRUE(near(meanOfMiddle("wizard_6"), 125, 48, 105));
    EXPECT_TRUE(near(meanOfMiddle("wizard_7"), 56, 35, 95));
    EXPECT_FALSE(near(meanOfMiddle("wizard_7"), 125, 48, 105));
    EXPECT_FALSE(near(meanOfMiddle("wizard_8"), 56, 35, 95));
}

} // namespace
