#pragma once

#include "tools/datagen/DigitGlyphs.h"

#include <opencv2/core/types.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one description of the game's screens that both sides use: datagen draws the template images,
// the sounds and "DataTable.json" from it, and the stand-in emulator composes its screens from it,
// so that what it shows is what the recognition looks for.
//
// A frame is 800 x 666 pixels: the game's view in rows 0 to 599 and the emulator's own button bar
// in rows 600 to 665.
namespace Datagen {

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 666;
inline constexpr int kViewHeight = 600;

// The troop bar of a battle: cards of this width side by side at this pitch, each with its count in
// the rows above it.
inline constexpr int kCardWidth = 52;
inline constexpr int kCardPitch = 56;
inline constexpr int kCardTop = 552;
inline constexpr int kCountTop = 529;
inline constexpr int kCountHeight = 20;

// How a template looks; each family has its own drawing (SceneArt.cpp).
enum class Art { eButton, eIcon, eDialog, eLabel, eBuilding, eCastleCard };

// One template sub-scene: where it is drawn on its screen and where the recognition looks for it.
struct SubSceneDescription {
    std::string key;
    std::string screen;    // the screen it belongs to ("village", "dialog", "base" ...)
    cv::Rect place;        // where screens draw it by default: the template's position and size
    cv::Rect searchArea;   // the data table's search area; it always holds `place`
    Art art = Art::eButton;
    int method = 5;
    double degree = 0.95;
    int count = 1;
    bool locale = false;   // drawn per game language, under "chs/" and "eng/"
    bool xmas = false;     // has a Christmas variant under "xmas/"
    // The colour of the image's middle column, when the search tells the template by it (BGR).
    std::optional<cv::Scalar> spine;

    // The image's name below the data folder and its variant folders.
    std::string FilePath() const { return "scene/" + key + ".png"; }
};

// How a number area is prepared before its digits are read (the data table's fields).
struct Preparation {
    double resize = 2.0;
    double contrast = 1.0;
    int threshold = 220;
    int noise = 10;
    bool inverse = false;
};

// One number area: where the game shows a number, how it is drawn there and how it is read.
struct NumberAreaDescription {
    std::string key;
    std::string screen;
    cv::Rect area;         // frame coordinates; the number is drawn inside and read from here
    Preparation preparation;
    GlyphStyle style;      // the font the number is drawn with
    cv::Scalar ink;        // BGR colours of the digits and of the area behind them
    cv::Scalar paper;
    bool force = false;    // read with the troop-count reader (the bolder samples)
};

// One alert sound: a short tone at its own pitch.
struct SoundDescription {
    std::string key;
    bool locale = false;
    int frequency = 880;   // Hz of the tone; the English variant of a localised sound is a fifth higher

    std::string FilePath() const { return "sound/" + key + ".wav"; }
};

const std::vector<SubSceneDescription>& SubScenes();
const std::vector<NumberAreaDescription>& NumberAreas();
const std::vector<SoundDescription>& Sounds();

// Null for a key the catalogue does not have.
const SubSceneDescription* FindSubScene(std::string_view key);
const NumberAreaDescription* FindNumberArea(std::string_view key);

// The version text of the generated data table.
inline constexpr const char* kDataTableVersion = "datagen-1";

} // namespace Datagen
