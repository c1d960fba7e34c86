#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// PNG through libpng's simplified interface, which reports errors instead of jumping out of the
// caller's frames.
//
// Decoding gives the samples as stored, in OpenCV's layout: as stored (color false) grey stays
// one channel (a transparent colour of a grey image is dropped), colour becomes BGR, any alpha
// (an alpha channel or a transparent colour) BGRA, 16-bit samples stay 16-bit; in colour (color
// true) always three 8-bit channels: grey repeated, alpha dropped, 16-bit samples cut to their
// high byte. 16-bit images with transparency are refused: the interface hands their samples out
// only multiplied by alpha. Empty, with the reason in error, for anything it cannot decode.
cv::Mat DecodePng(std::span<const std::uint8_t> bytes, bool color, std::string& error);

// 8-bit grey, BGR or BGRA; false, with the reason in error, for anything else.
bool EncodePng(const cv::Mat& image, std::vector<unsigned char>& bytes, std::string& error);
