#include "tools/datagen/DigitGlyphs.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace Datagen {

namespace {

// Room above and below the font's nominal box for strokes and anti-aliasing.
int BandPadding(const GlyphStyle& style)
{
    return style.thickness + 2;
}

// The character as the font draws it, in the band of the style's line height, cut to its ink.
cv::Mat FontGlyph(char character, const GlyphStyle& style)
{
    const std::string text(1, character);
    int baseline = 0;
    const cv::Size box = cv::getTextSize("0", style.fontFace, style.scale, style.thickness, &baseline);
    const int padding = BandPadding(style);
    cv::Mat canvas(box.height + baseline + 2 * padding, 3 * box.width + 4 * padding, CV_8UC1, cv::Scalar(0));
    cv::putText(canvas, text, cv::Point(box.width + padding, padding + box.height), style.fontFace, style.scale,
                cv::Scalar(255), style.thickness, cv::LINE_AA);

    std::vector<cv::Point> ink;
    cv::findNonZero(canvas, ink);
    if (ink.empty())
        return {};
    const cv::Rect inked = cv::boundingRect(ink);
    return canvas(cv::Rect(inked.x, 0, inked.width, canvas.rows)).clone();
}

cv::Rect InkOf(const cv::Mat& glyph)
{
    std::vector<cv::Point> ink;
    cv::findNonZero(glyph, ink);
    return cv::boundingRect(ink);
}

// The game's slash stands on the digits' baseline and is as tall as they are (the font's reaches
// below and above them, which would make "160 / 200" too tall for the bold reader's area).
cv::Mat DigitHighSlash(const GlyphStyle& style)
{
    const cv::Mat digit = FontGlyph('0', style);
    const cv::Mat slash = FontGlyph('/', style);
    const cv::Rect digitInk = InkOf(digit);
    const cv::Rect slashInk = InkOf(slash);
    // Only the height shrinks: a slash narrowed with it would lower the mean glyph width, by which
    // the reader measures blanks, enough to read "1/5" as "1 /5" in the smallest style.
    cv::Mat scaled;
    cv::resize(slash(slashInk), scaled, cv::Size(slashInk.width, digitInk.height), 0, 0, cv::INTER_AREA);
    cv::Mat glyph(digit.rows, scaled.cols, CV_8UC1, cv::Scalar(0));
    scaled.copyTo(glyph(cv::Rect(0, digitInk.y, scaled.cols, scaled.rows)));
    return glyph;
}

// The "x" before a troop count is narrower than it is tall, so that the reader takes it for one
// glyph as it does in the game (the states drop the first character read).
cv::Mat NarrowTimes(const GlyphStyle& style)
{
    const cv::Mat times = FontGlyph('x', style);
    cv::Mat narrow;
    cv::resize(times, narrow, cv::Size(std::max(1, times.cols * 3 / 5), times.rows), 0, 0, cv::INTER_AREA);
    return narrow;
}

cv::Mat DrawGlyph(char character, const GlyphStyle& style)
{
    if (character == '/')
        return DigitHighSlash(style);
    if (character == 'x')
        return NarrowTimes(style);
    return FontGlyph(character, style);
}

// Drawing a glyph (the font's strokes, then the search for its ink) costs far more than copying
// it, and every number of every frame the stand-in game composes, and every number a scenario
// file writes, is made of glyphs: each glyph of each style is drawn once. The entries never
// change once made, so a reference stays good while other threads add theirs.
const cv::Mat& CachedGlyph(char character, const GlyphStyle& style)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, double, int, char>, cv::Mat> glyphs;
    const auto key = std::make_tuple(style.fontFace, style.scale, style.thickness, character);
    std::lock_guard lock(mutex);
    auto found = glyphs.find(key);
    if (found == glyphs.end())
        found = glyphs.emplace(key, DrawGlyph(character, style)).first;
    return found->second;
}

} // namespace

cv::Mat RenderGlyph(char character, const GlyphStyle& style)
{
    // A copy: callers work on the glyph in place, and the cached one must stay as drawn.
    return CachedGlyph(character, style).clone();
}

cv::Mat RenderText(std::string_view text, const GlyphStyle& style, int spacing, int blankWidth, int margin)
{
    std::vector<cv::Mat> pieces;
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        pieces.push_back(text[i] == ' ' ? cv::Mat() : CachedGlyph(text[i], style));
        width += (pieces.back().empty() ? blankWidth : pieces.back().cols) + (i + 1 < text.size() ? spacing : 0);
    }
    // Every glyph of a style has the same band height, so they share one baseline.
    const cv::Mat band(CachedGlyph('0', style).rows, std::max(width, 1), CV_8UC1, cv::Scalar(0));
    int x = 0;
    for (const cv::Mat& piece : pieces) {
        if (!piece.empty())
            piece.copyTo(band(cv::Rect(x, 0, piece.cols, piece.rows)));
        x += (piece.empty() ? blankWidth : piece.cols) + spacing;
    }

    // The area fits the number's ink, as a number area of the screen does.
    int top = 0;
    int bottom = band.rows;
    while (top < bottom && cv::countNonZero(band.row(top)) == 0)
        ++top;
    while (bottom > top && cv::countNonZero(band.row(bottom - 1)) == 0)
        --bottom;
    cv::Mat area;
    cv::copyMakeBorder(band.rowRange(top, std::max(bottom, top + 1)), area, margin, margin, margin, margin,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
    return area;
}

} // namespace Datagen
