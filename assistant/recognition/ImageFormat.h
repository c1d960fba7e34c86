#pragma once

#include "assistant/recognition/Geometry.h"

#include <cstddef>
#include <optional>

// The encoded image formats a GameScene is decoded from: PNG, JPEG and BMP. OpenCV knows many more
// and hands them to plug-in decoders (DICOM, GDAL's formats, TIFF, WebP, JPEG 2000 ...). The
// program needs none of them, and the DICOM decoder ends the process on a malformed file, so bytes
// of any other format never reach OpenCV. Each of the three signatures is claimed by OpenCV's own
// decoder for that format before any plug-in is asked.
//
// The size an image's header declares, read the way the format's decoder reads it: width and
// height as written (a BMP stored top-down declares a negative height). Empty for any other
// format, and for a header that is cut short or has no size where the decoder looks for it.
// A decoder allocates the whole image from these two numbers before it reads a pixel, so a file of
// a few bytes can ask for gigabytes: the caller checks them first.
std::optional<SSize> ReadEncodedImageSize(const void* bytes, std::size_t byteCount);
