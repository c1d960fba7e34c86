#pragma once

#include "tools/datagen/SceneCatalog.h"

#include <opencv2/core/mat.hpp>

namespace Datagen {

// Which variant of a template to draw: the game's language and the Christmas look. A template
// without locale (or xmas) ignores the flag, as the data folders do.
struct Variant {
    bool english = false;
    bool christmas = false;
};

// The template image of a sub-scene, 8-bit BGR the size of its place. Every key draws a pattern
// of its own (seeded by its name and variant), so no two templates match each other and none is
// flat; wide ones also carry their name.
cv::Mat TemplateImage(const SubSceneDescription& desc, const Variant& variant);

// The folder below the data folder that holds the variant's file: "xmas/" and "chs/" or "eng/" as
// the loader builds it.
std::string VariantFolder(const SubSceneDescription& desc, const Variant& variant);

} // namespace Datagen
