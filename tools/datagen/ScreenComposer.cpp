#include "tools/datagen/ScreenComposer.h"

#include "tools/datagen/DigitGlyphs.h"

#include <opencv2/imgproc.hpp>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Datagen {
namespace {

constexpr int kTextIndent = 4;
const cv::Scalar kBarColour(38, 38, 38);

const SubSceneDescription& SubSceneOf(std::string_view key)
{
    const SubSceneDescription* desc = FindSubScene(key);
    if (!desc)
        throw std::invalid_argument("no sub-scene \"" + std::string(key) + "\" in the catalogue");
    return *desc;
}

// Thin diagonal stripes over a colour, so that no part of a backdrop is flat.
void Striped(cv::Mat& view, const cv::Scalar& base, const cv::Scalar& stripe, int step)
{
    view.setTo(base);
    for (int x = -view.rows; x < view.cols; x += step)
        cv::line(view, {x, view.rows}, {x + view.rows, 0}, stripe, 1);
}

void PaintBackdrop(cv::Mat& frame, Backdrop backdrop)
{
    cv::Mat view = frame(cv::Rect(0, 0, kFrameWidth, kViewHeight));
    switch (backdrop) {
    case Backdrop::eVillage:
    case Backdrop::eVillageZoomedIn:
        Striped(view, cv::Scalar(70, 160, 110), cv::Scalar(62, 150, 100), 20);
        if (backdrop == Backdrop::eVillage)
            view.rowRange(0, 6).setTo(cv::Scalar(0, 0, 0));
        break;
    case Backdrop::eDesktop: Striped(view, cv::Scalar(140, 90, 40), cv::Scalar(150, 100, 50), 24); break;
    case Backdrop::eTaskList: Striped(view, cv::Scalar(60, 60, 60), cv::Scalar(70, 70, 70), 16); break;
    case Backdrop::eResult: Striped(view, cv::Scalar(90, 50, 30), cv::Scalar(100, 60, 40), 12); break;
    case Backdrop::eWhite: view.setTo(cv::Scalar(255, 255, 255)); break;
    // Light grass: its green stays above 160 and its red far below 168 under the deploy area's
    // blurs, so that only the red line and what stands on the grass count there.
    case Backdrop::eBattlefield: Striped(view, cv::Scalar(96, 204, 128), cv::Scalar(88, 194, 120), 18); break;
    case Backdrop::eClouds: Striped(view, cv::Scalar(236, 226, 214), cv::Scalar(244, 238, 230), 40); break;
    }
    frame(cv::Rect(0, kViewHeight, kFrameWidth, kFrameHeight - kViewHeight)).setTo(kBarColour);
}

// Drawing a template image costs far more than copying it, and the stand-in game composes frames
// all the time: each variant of each image is drawn once.
const cv::Mat& CachedTemplateImage(const SubSceneDescription& desc, const Variant& variant)
{
    static std::mutex mutex;
    static std::map<std::string, cv::Mat> images;
    const std::string name = VariantFolder(desc, variant) + desc.key;
    std::lock_guard lock(mutex);
    auto found = images.find(name);
    if (found == images.end())
        found = images.emplace(name, TemplateImage(desc, variant)).first;
    return found->second;
}

// The text's glyphs as they stand in the area; throws when they do not fit it.
cv::Mat FittingGlyphs(const NumberAreaDescription& desc, std::string_view text)
{
    // The bold numbers are set tight: the bold reader takes a wide gap inside a number for a blank.
    cv::Mat glyphs = RenderText(text, desc.style, desc.force ? 0 : 2, 8, 0);
    if (glyphs.cols + kTextIndent > desc.area.width || glyphs.rows > desc.area.height)
        throw std::invalid_argument("\"" + std::string(text) + "\" does not fit the area " + desc.key);
    return glyphs;
}

} // namespace

Screen::Screen(Backdrop backdrop, const Variant& variant)
    : m_variant(variant), m_image(kFrameHeight, kFrameWidth, CV_8UC3)
{
    _Start(backdrop);
}

Screen::Screen(Backdrop backdrop, const Variant& variant, cv::Mat& canvas) : m_variant(variant)
{
    canvas.create(kFrameHeight, kFrameWidth, CV_8UC3);
    m_image = canvas;
    _Start(backdrop);
}

void Screen::_Start(Backdrop backdrop)
{
    PaintBackdrop(m_image, backdrop);
    DrawScreen("bar");
}

Screen& Screen::Draw(std::string_view key)
{
    return DrawAt(key, SubSceneOf(key).place.tl());
}

Screen& Screen::DrawAt(std::string_view key, cv::Point topLeft)
{
    const cv::Mat& image = CachedTemplateImage(SubSceneOf(key), m_variant);
    const cv::Rect target = cv::Rect(topLeft, image.size()) & cv::Rect(0, 0, m_image.cols, m_image.rows);
    if (!target.empty())
        image(cv::Rect(target.tl() - topLeft, target.size())).copyTo(m_image(target));
    return *this;
}

Screen& Screen::DrawScreen(std::string_view screen)
{
    for (const SubSceneDescription& desc : SubScenes()) {
        if (desc.screen == screen)
            Draw(desc.key);
    }
    return *this;
}

Screen& Screen::Number(std::string_view areaKey, std::string_view text)
{
    const NumberAreaDescription* desc = FindNumberArea(areaKey);
    if (!desc)
        throw std::invalid_argument("no number area \"" + std::string(areaKey) + "\" in the catalogue");
    return NumberIn(areaKey, desc->area, text);
}

Screen& Screen::NumberIn(std::string_view areaKey, const cv::Rect& part, std::string_view text)
{
    const NumberAreaDescription* found = FindNumberArea(areaKey);
    if (!found)
        throw std::invalid_argument("no number area \"" + std::string(areaKey) + "\" in the catalogue");
    NumberAreaDescription desc = *found;
    desc.area = part & cv::Rect(0, 0, m_image.cols, m_image.rows);
    NumberImage(desc, text).copyTo(m_image(desc.area));
    return *this;
}

cv::Mat Screen::Bgra() const
{
    cv::Mat bgra;
    Bgra(bgra);
    return bgra;
}

void Screen::Bgra(cv::Mat& frame) const
{
    cv::cvtColor(m_image, frame, cv::COLOR_BGR2BGRA);
}

void CheckNumberFits(const NumberAreaDescription& desc, std::string_view text)
{
    if (!text.empty())
        FittingGlyphs(desc, text);
}

cv::Mat NumberImage(const NumberAreaDescription& desc, std::string_view text)
{
    cv::Mat image(desc.area.size(), CV_8UC3, desc.paper);
    if (text.empty())
        return image;
    const cv::Mat glyphs = FittingGlyphs(desc, text);
    const cv::Rect target(kTextIndent, (image.rows - glyphs.rows) / 2, glyphs.cols, glyphs.rows);
    cv::Mat alpha;
    glyphs.convertTo(alpha, CV_32F, 1.0 / 255);
    cv::Mat alpha3;
    cv::cvtColor(alpha, alpha3, cv::COLOR_GRAY2BGR);
    cv::Mat paper(target.size(), CV_32FC3, desc.paper);
    cv::Mat ink(target.size(), CV_32FC3, desc.ink);
    cv::Mat blended = paper.mul(cv::Scalar::all(1.0) - alpha3) + ink.mul(alpha3);
    blended.convertTo(image(target), CV_8UC3);
    return image;
}

} // namespace Datagen
