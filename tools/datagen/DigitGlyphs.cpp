#include "tools/datagen/DigitGlyphs.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

namespace Datagen {

namespace {

// Room above and below the font's nominal box for strokes and anti-aliasing.
int BandPadding(const GlyphStyle& style)
{
    return style.thickness + 2;
}

} // namespace

cv::Mat RenderGlyph(char character, const GlyphStyle& style)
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

cv::Mat RenderText(std::string_view text, const GlyphStyle& style, int spacing, int blankWidth, int margin)
{
    std::vector<cv::Mat> pieces;
    int bandHeight = 0;
    for (char character : text) {
        cv::Mat glyph = character == ' ' ? cv::Mat() : RenderGlyph(character, style);
        bandHeight = std::max(bandHeight, glyph.rows);
        pieces.push_back(glyph);
    }
    if (bandHeight == 0)
        bandHeight = RenderGlyph('0', style).rows;

    int width = 2 * margin;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        width += (pieces[i].empty() ? blankWidth : pieces[i].cols) + (i + 1 < pieces.size() ? spacing : 0);
    cv::Mat image(bandHeight + 2 * margin, std::max(width, 1), CV_8UC1, cv::Scalar(0));
    int x = margin;
    for (const cv::Mat& piece : pieces) {
        if (piece.empty()) {
            x += blankWidth + spacing;
            continue;
        }
        piece.copyTo(image(cv::Rect(x, margin, piece.cols, piece.rows)));
        x += piece.cols + spacing;
    }
    return image;
}

} // namespace Datagen
