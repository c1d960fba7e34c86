#include "tools/datagen/SceneArt.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>
#include <string>

namespace Datagen {
namespace {

// The castle's card carries a light-blue band that the troop bar looks for in screen row 556.
const cv::Scalar kCastleBand(227, 185, 129);
constexpr int kCastleBandTop = 3;
constexpr int kCastleBandRows = 4;

std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Colours and bits from the key's own generator; only the engine's raw output is used, which the
// standard fixes, so every machine draws the same image.
class Dice {
public:
    explicit Dice(const std::string& seed) : m_engine(Fnv1a(seed)) {}

    int Byte() { return static_cast<int>(m_engine() & 0xFF); }
    bool Bit() { return (m_engine() & 1) != 0; }
    cv::Scalar Colour(int low, int high) { return cv::Scalar(Pick(low, high), Pick(low, high), Pick(low, high)); }

private:
    int Pick(int low, int high) { return low + Byte() * (high - low) / 255; }

    std::mt19937 m_engine;
};

std::string Seed(const SubSceneDescription& desc, const Variant& variant)
{
    std::string seed = desc.key;
    if (desc.locale)
        seed = (variant.english ? "eng:" : "chs:") + seed;
    if (desc.xmas && variant.christmas)
        seed = "xmas:" + seed;
    return seed;
}

// A grid of light and dark cells over the whole image: the part that makes each template unique.
void Pattern(cv::Mat& image, Dice& dice)
{
    const int cell = std::max(4, std::min(image.cols, image.rows) / 5);
    const cv::Scalar light = dice.Colour(150, 255);
    const cv::Scalar dark = dice.Colour(0, 110);
    for (int y = 0; y < image.rows; y += cell) {
        for (int x = 0; x < image.cols; x += cell)
            cv::rectangle(image, cv::Rect(x, y, cell, cell), dice.Bit() ? light : dark, cv::FILLED);
    }
}

// The largest Hershey size at which the text fits the band; 0 when even the smallest does not.
double FittingScale(const std::string& text, int width, int height)
{
    for (double scale = 0.6; scale >= 0.3; scale -= 0.05) {
        int baseline = 0;
        const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, scale, 1, &baseline);
        if (size.width <= width && size.height + baseline <= height)
            return scale;
    }
    return 0;
}

// The name on a dark band across the middle, for the templates large enough to carry it and keep
// their pattern above and below it.
void Caption(cv::Mat& image, const std::string& text)
{
    constexpr int kLeastRows = 32;
    if (image.rows < kLeastRows)
        return;
    const int bandHeight = 16;
    const int top = (image.rows - bandHeight) / 2;
    const double scale = FittingScale(text, image.cols - 6, bandHeight - 2);
    if (scale == 0)
        return;
    cv::rectangle(image, cv::Rect(0, top, image.cols, bandHeight), cv::Scalar(30, 30, 30), cv::FILLED);
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, scale, 1, &baseline);
    const cv::Point origin((image.cols - size.width) / 2, top + (bandHeight + size.height) / 2 - 1);
    cv::putText(image, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
}

void Frame(cv::Mat& image, const cv::Scalar& colour, int thickness)
{
    cv::rectangle(image, cv::Rect(0, 0, image.cols, image.rows), colour, thickness);
}

void Snow(cv::Mat& image, Dice& dice)
{
    cv::rectangle(image, cv::Rect(0, 0, image.cols, std::max(2, image.rows / 8)), cv::Scalar(255, 255, 255),
                  cv::FILLED);
    for (int x = 1; x < image.cols; x += 5)
        cv::circle(image, cv::Point(x, image.rows / 8 + dice.Byte() % 3), 1, cv::Scalar(250, 250, 250), cv::FILLED);
}

std::string CaptionText(const SubSceneDescription& desc, const Variant& variant)
{
    if (!desc.locale)
        return desc.key;
    return (variant.english ? "EN " : "CN ") + desc.key;
}

} // namespace

cv::Mat TemplateImage(const SubSceneDescription& desc, const Variant& variant)
{
    Dice dice(Seed(desc, variant));
    cv::Mat image(desc.place.size(), CV_8UC3, dice.Colour(60, 200));
    Pattern(image, dice);
    switch (desc.art) {
    case Art::eButton:
    case Art::eDialog:
    case Art::eLabel:
        Caption(image, CaptionText(desc, variant));
        Frame(image, dice.Colour(0, 60), desc.art == Art::eDialog ? 3 : 2);
        break;
    case Art::eIcon:
        cv::circle(image, cv::Point(image.cols / 2, image.rows / 2), std::min(image.cols, image.rows) / 4,
                   dice.Colour(0, 255), cv::FILLED, cv::LINE_AA);
        Frame(image, dice.Colour(0, 60), 1);
        break;
    case Art::eBuilding: {
        const int w = image.cols;
        const int h = image.rows;
        const std::vector<cv::Point> diamond = {{w / 2, 1}, {w - 2, h / 2}, {w / 2, h - 2}, {1, h / 2}};
        cv::polylines(image, std::vector<std::vector<cv::Point>>{diamond}, true, dice.Colour(0, 255), 1, cv::LINE_AA);
        break;
    }
    case Art::eCastleCard:
        Frame(image, dice.Colour(0, 60), 1);
        cv::rectangle(image, cv::Rect(0, kCastleBandTop, image.cols, kCastleBandRows), kCastleBand, cv::FILLED);
        break;
    }
    if (desc.spine) {
        const int middle = image.cols / 2;
        image.colRange(middle - 1, middle + 2).setTo(*desc.spine);
    }
    if (desc.xmas && variant.christmas)
        Snow(image, dice);
    return image;
}

std::string VariantFolder(const SubSceneDescription& desc, const Variant& variant)
{
    std::string folder;
    if (desc.xmas && variant.christmas)
        folder += "xmas/";
    if (desc.locale)
        folder += variant.english ? "eng/" : "chs/";
    return folder;
}

} // namespace Datagen
