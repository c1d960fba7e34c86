// Training samples of the two digit readers: "digitalRecog/digital_common.yml" (village numbers,
// builders "1/5") and "digitalRecog/digital_force.yml" (the bolder camp count "160 / 200").
#include "tools/datagen/DigitGlyphs.h"
#include "tools/datagen/Generator.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Datagen {

namespace {

constexpr int kSampleWidth = 16;
constexpr int kSampleHeight = 24;
// The to-zero threshold a number area is prepared with before it is read.
constexpr double kAreaThreshold = 100;

struct SampleFile {
    const char* name;
    std::string_view characters;
    std::vector<GlyphStyle> styles;
};

std::vector<GlyphStyle> Styles(std::initializer_list<int> fonts, std::initializer_list<double> scales,
                               std::initializer_list<int> thicknesses)
{
    std::vector<GlyphStyle> styles;
    for (int font : fonts)
        for (double scale : scales)
            for (int thickness : thicknesses)
                styles.push_back({font, scale, thickness});
    return styles;
}

// Prepares one glyph the way a number area is prepared and cut by the reader: to-zero threshold,
// the outer contour's box, scaled to the sample size. False for a style in which the glyph falls
// apart or is not taller than wide, because the reader would never see it whole.
bool AppendSample(char character, const GlyphStyle& style, cv::Mat& data, cv::Mat& classes)
{
    cv::Mat glyph = RenderGlyph(character, style);
    if (glyph.empty())
        return false;
    cv::threshold(glyph, glyph, kAreaThreshold, 255, cv::THRESH_TOZERO);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(glyph.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.size() != 1)
        return false;
    const cv::Rect box = cv::boundingRect(contours.front());
    if (box.width >= box.height)
        return false;
    cv::Mat scaled;
    cv::resize(glyph(box), scaled, cv::Size(kSampleWidth, kSampleHeight), 0, 0, cv::INTER_LINEAR);
    cv::Mat row;
    scaled.reshape(1, 1).convertTo(row, CV_32F);
    data.push_back(row);
    classes.push_back(static_cast<float>(static_cast<unsigned char>(character)));
    return true;
}

void WriteSampleFile(const std::filesystem::path& folder, const SampleFile& file)
{
    cv::Mat data;
    cv::Mat classes;
    for (char character : file.characters) {
        int added = 0;
        for (const GlyphStyle& style : file.styles)
            added += AppendSample(character, style, data, classes) ? 1 : 0;
        if (added == 0)
            throw std::runtime_error(std::string("no usable glyph for '") + character + "' in " + file.name);
    }
    const std::string path = (folder / file.name).string();
    cv::FileStorage storage(path, cv::FileStorage::WRITE);
    if (!storage.isOpened())
        throw std::runtime_error("can not write " + path);
    storage << "width" << kSampleWidth << "height" << kSampleHeight << "data" << data << "classes" << classes;
}

void GenerateDigitSamples(const std::filesystem::path& dataRoot)
{
    const std::filesystem::path folder = dataRoot / "digitalRecog";
    std::filesystem::create_directories(folder);
    WriteSampleFile(folder, {"digital_common.yml", "0123456789/",
                             Styles({cv::FONT_HERSHEY_SIMPLEX, cv::FONT_HERSHEY_DUPLEX}, {0.5, 0.7, 1.0, 1.4}, {1, 2})});
    WriteSampleFile(folder, {"digital_force.yml", "0123456789/",
                             Styles({cv::FONT_HERSHEY_DUPLEX, cv::FONT_HERSHEY_TRIPLEX}, {0.7, 1.0, 1.4}, {2, 3})});
}

const Registration registration("digits", "digit reader samples (digitalRecog/*.yml)", GenerateDigitSamples);

} // namespace

} // namespace Datagen
