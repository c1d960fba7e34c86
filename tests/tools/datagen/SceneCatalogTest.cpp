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
