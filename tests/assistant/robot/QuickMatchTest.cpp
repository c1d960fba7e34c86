#include "assistant/robot/QuickMatch.h"
#include "tools/datagen/ScreenComposer.h"

#include <gtest/gtest.h>

namespace {

using namespace Datagen;

SRect Around(const cv::Rect& place)
{
    return SRect(std::max(place.x - 8, 0), std::max(place.y - 8, 0), std::min(place.x + place.width + 8, kFrameWidth),
                 std::min(place.y + place.height + 8, kFrameHeight));
}

// The first look may only ever spare searches that find nothing: every template of the generated
// data, in every variant and at either pixel phase of the reduced copy, gets through.
TEST(QuickMatchTest, NoGeneratedTemplateIsTurnedAwayWhereItIsShown)
{
    int looked = 0;
    for (const SubSceneDescription& desc : SubScenes()) {
        for (const Variant variant : {Variant{false, false}, Variant{true, false}, Variant{false, true}}) {
            const cv::Mat image = TemplateImage(desc, variant);
            if (!QuickMatch::AppliesTo(desc.method, image))
                continue;
            for (const cv::Point shift : {cv::Point(0, 0), cv::Point(1, 1), cv::Point(1, 0)}) {
                SCOPED_TRACE(desc.key + " shifted " + std::to_string(shift.x) + "," + std::to_string(shift.y));
                const cv::Point at = desc.place.tl() + shift;
                Screen screen(Backdrop::eVillage, variant);
                screen.DrawAt(desc.key, at);
                EXPECT_TRUE(QuickMatch::MayMatch(QuickMatch::Reduce(screen.Image()), QuickMatch::Reduce(image),
                                                 Around(cv::Rect(at, image.size())), static_cast<float>(desc.degree),
                                                 desc.method));
                ++looked;
            }
        }
    }
    EXPECT_GT(looked, 300);
}

TEST(QuickMatchTest, ASearchWhereNothingLikeTheTemplateShowsIsSpared)
{
    const SubSceneDescription& dialog = *FindSubScene("abnormal_needrest");
    const cv::Mat image = TemplateImage(dialog, {});
    const Screen village(Backdrop::eVillage);
    EXPECT_FALSE(QuickMatch::MayMatch(QuickMatch::Reduce(village.Image()), QuickMatch::Reduce(image),
                                      Around(dialog.place), 0.95f, 5));
    EXPECT_FALSE(QuickMatch::AppliesTo(6, image)) << "masked methods always search in full";
    EXPECT_FALSE(QuickMatch::AppliesTo(5, image(cv::Rect(0, 0, 15, 40)))) << "too small to reduce";
}

} // namespace
