#pragma once

#include "tools/datagen/SceneArt.h"
#include "tools/datagen/SceneCatalog.h"

#include <opencv2/core/mat.hpp>

#include <string_view>

namespace Datagen {

// What lies behind the templates of a screen.
enum class Backdrop {
    eVillage,          // the village, zoomed out: the top rows are black
    eVillageZoomedIn,  // the same, zoomed in: the top rows show lawn
    eDesktop,          // the emulator's home screen
    eTaskList,         // the emulator's list of running apps
    eResult,           // the dark screen behind a battle's result
    eWhite,            // a screen gone white
    eBattlefield,      // the light grass around a base to search or attack
    eClouds,           // the clouds between two bases
};

// A frame as the emulator shows it, composed from the catalogue: a backdrop with the emulator's
// button bar, templates drawn at their places (or anywhere else), and numbers drawn into their
// number areas with the digit reader's own glyphs.
//
//   Screen screen(Backdrop::eVillage);
//   screen.Draw("start_match").Draw("train_ui_button").Number("my_gold", "1 234 567");
//   const cv::Mat& frame = screen.Image();   // 800 x 666, BGR
//
// Draw and Number throw std::invalid_argument for a key the catalogue does not have, and Number
// also for a text wider than its area.
class Screen {
public:
    explicit Screen(Backdrop backdrop, const Variant& variant = {});
    // The same, drawn on the canvas, which shares its pixels with this screen (made a frame first
    // when it is not one): a caller that composes frame after frame keeps its pages.
    Screen(Backdrop backdrop, const Variant& variant, cv::Mat& canvas);

    // The template at its catalogue place, or with its top-left corner at `topLeft`.
    Screen& Draw(std::string_view key);
    Screen& DrawAt(std::string_view key, cv::Point topLeft);
    // Every template of a screen of the catalogue at its place ("village", "dialog" ...).
    Screen& DrawScreen(std::string_view screen);
    // The text in the number area, left-aligned, over the area's own paper.
    Screen& Number(std::string_view areaKey, std::string_view text);
    // The same in a part of the screen the area's reader is pointed at (a count above each card).
    Screen& NumberIn(std::string_view areaKey, const cv::Rect& part, std::string_view text);

    const cv::Mat& Image() const { return m_image; }
    // The frame to draw on directly (the stand-in game's own drawings).
    cv::Mat& Canvas() { return m_image; }
    const Variant& GetVariant() const { return m_variant; }
    // The frame as the hook hands it over: 4 bytes a pixel, blue, green, red, alpha.
    cv::Mat Bgra() const;
    // The same into the frame's storage, reused when it already holds a frame.
    void Bgra(cv::Mat& frame) const;

private:
    void _Start(Backdrop backdrop);

    Variant m_variant;
    cv::Mat m_image;
};

// A number area's text as the game would draw it: white (or ink) glyphs over the area's paper,
// the size of the area.
cv::Mat NumberImage(const NumberAreaDescription& desc, std::string_view text);
// Throws std::invalid_argument, as NumberImage does, when the text is wider or taller than the
// area; draws nothing.
void CheckNumberFits(const NumberAreaDescription& desc, std::string_view text);

} // namespace Datagen
