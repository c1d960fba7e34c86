#include "tools/datagen/DigitGlyphs.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

namespace {

// The glyphs are drawn once per style and handed out many times; the digit samples threshold
// theirs in place, which must not reach the numbers drawn afterwards.
TEST(DigitGlyphsTest, AGlyphWorkedOnByItsCallerLeavesTheNextOneAsDrawn)
{
    const Datagen::GlyphStyle style{cv::FONT_HERSHEY_SIMPLEX, 0.6, 1};
    for (char character : {'7', '/', 'x'}) {
        cv::Mat first = Datagen::RenderGlyph(character, style);
        const cv::Mat asDrawn = first.clone();
        const cv::Mat textAsDrawn = Datagen::RenderText(std::string(2, character), style, 2, 8, 1);
        first.setTo(cv::Scalar(0));

        const cv::Mat again = Datagen::RenderGlyph(character, style);
        ASSERT_EQ(again.size(), asDrawn.size()) << character;
        EXPECT_EQ(cv::norm(again, asDrawn, cv::NORM_INF), 0) << character;
        const cv::Mat text = Datagen::RenderText(std::string(2, character), style, 2, 8, 1);
        ASSERT_EQ(text.size(), textAsDrawn.size()) << character;
        EXPECT_EQ(cv::norm(text, textAsDrawn, cv::NORM_INF), 0) << character;
    }
}

} // namespace
