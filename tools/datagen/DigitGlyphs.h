#pragma once

#include <opencv2/core/mat.hpp>

#include <string_view>

namespace Datagen {

// How the game's numbers look in one place of the screen, drawn with OpenCV's Hershey fonts so that
// every machine draws the same pixels.
struct GlyphStyle {
    int fontFace;
    double scale;
    int thickness;
};

// One character, white (255, anti-aliased edges) on black: a band of the style's full line height,
// cut left and right to the ink. Empty for a character without ink. The slash is drawn as tall as
// the digits and the "x" of a troop count narrower than tall, as the game draws them.
cv::Mat RenderGlyph(char character, const GlyphStyle& style);

// A number area as the game shows it: glyphs on one baseline, `spacing` black columns between
// neighbours, `blankWidth` columns for every ' ', cut to the ink's rows, then `margin` black pixels
// all round. One-channel, 8-bit.
cv::Mat RenderText(std::string_view text, const GlyphStyle& style, int spacing, int blankWidth, int margin);

} // namespace Datagen
