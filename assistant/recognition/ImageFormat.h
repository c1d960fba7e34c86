#pragma once

#include "assistant/recognition/Geometry.h"

#include <cstddef>
#include <optional>

// The encoded image formats a GameScene is decoded from: PNG (the data package's templates and the
// screenshots the program saves) and JPEG.
enum class EImageFormat { ePng, eJpeg };

struct SEncodedImageHeader {
    EImageFormat format;
    SSize size;
};

// The format and the size an image's header declares, read the way the format's decoder reads
// them. Empty for any other format, and for a header that is cut short or has no size where the
// decoder looks for it. A decoder allocates the whole image from the size before it reads a pixel,
// so a file of a few bytes can ask for gigabytes: the caller checks it first.
std::optional<SEncodedImageHeader> ReadEncodedImageHeader(const void* bytes, std::size_t byteCount);
