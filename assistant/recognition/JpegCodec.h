#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>
#include <string>

// JPEG through libjpeg, in OpenCV's layout: as stored (color false) a grey image stays one
// channel and any other becomes BGR; in colour (color true) always BGR. CMYK is turned into BGR
// as OpenCV's decoder turns it. Damaged data, which libjpeg only warns about and fills in, is
// refused like data it cannot read at all: empty, with the reason in error.
cv::Mat DecodeJpeg(std::span<const std::uint8_t> bytes, bool color, std::string& error);
