#pragma once

#include <cstddef>

// The encoded image formats a GameScene is decoded from: PNG, JPEG and BMP, told by their first
// bytes. OpenCV knows many more and hands them to plug-in decoders (DICOM, GDAL's formats, TIFF,
// WebP, JPEG 2000 ...). The program needs none of them, and the DICOM decoder ends the process on a
// malformed file, so bytes of any other format never reach OpenCV. Each of the three signatures is
// claimed by OpenCV's own decoder for that format before any plug-in is asked.
bool IsSupportedImageFormat(const void* bytes, std::size_t byteCount);
