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
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        pieces.push_back(text[i] == ' ' ? cv::Mat() : RenderGlyph(text[i], style));
        width += (pieces.back().empty() ? blankWidth : pieces.back().cols) + (i + 1 < text.size() ? spacing : 0);
    }
    // Every glyph of a style has the same band height, so they share one baseline.
    const cv::Mat band(RenderGlyph('0', style).rows, std::max(width, 1), CV_8UC1, cv::Scalar(0));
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
