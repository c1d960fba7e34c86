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
cv::Rect AreaToSearch(const SubSceneSpec& spec)
{
    const cv::Rect view(0, 0, kFrameWidth, kViewHeight);
    if (spec.searchArea != view)
        return spec.searchArea;
    return cv::Rect(spec.place.x - 16, spec.place.y - 16, spec.place.width + 32, spec.place.height + 32) & view;
}

std::vector<Variant> VariantsOf(const SubSceneSpec& spec)
{
    std::vector<Variant> variants = {{false, false}};
    if (spec.locale)
        variants.push_back({true, false});
    if (spec.xmas)
        variants.push_back({false, true});
    return variants;
}

TEST(SceneCatalogTest, EveryTemplateDrawnAtItsPlaceIsFoundThereByItsOwnSearch)
{
    for (const SubSceneSpec& spec : SubScenes()) {
        ASSERT_TRUE(spec.searchArea.contains(spec.place.tl()) &&
                    spec.searchArea.contains(spec.place.br() - cv::Point(1, 1)))
            << spec.key;
        for (const Variant& variant : VariantsOf(spec)) {
            SCOPED_TRACE(spec.key + (variant.english ? " eng" : "") + (variant.christmas ? " xmas" : ""));
            Screen screen(Backdrop::eVillage, variant);
            screen.Draw(spec.key);
            const GameScene frame(screen.Image().clone());
            const GameScene tmpl(TemplateImage(spec, variant));
            SRectList hits;
            int best = -1;
            ASSERT_TRUE(frame.ContainsInRect(tmpl, static_cast<float>(spec.degree), hits, best,
                                             ToSRect(AreaToSearch(spec)), spec.method, 2 * spec.count));
            GameScene::MergeRects(hits);
            EXPECT_EQ(hits, (SRectList{ToSRect(spec.place)}));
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
        const SubSceneSpec* spec;
        cv::Mat image;
    };
    std::vector<Drawn> drawn;
    for (const SubSceneSpec& spec : SubScenes()) {
        for (const Variant& variant : VariantsOf(spec))
            drawn.push_back({spec.key + (variant.english ? " eng" : "") + (variant.christmas ? " xmas" : ""), &spec,
                             TemplateImage(spec, variant)});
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
            EXPECT_LT(best, probe.spec->degree) << probe.name << " matches " << target.name;
        }
    }
}

} // namespace
