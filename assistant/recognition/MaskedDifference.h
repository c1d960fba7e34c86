#pragma once

#include <opencv2/core/mat.hpp>

namespace MaskedDifference {

// For every placement (x, y) of the template over the source (all three one-channel, 8-bit; the
// template and alpha of one size): the sum over the template of (source XOR template) AND alpha.
// The result is CV_64F, (source rows - template rows + 1) x (source cols - template cols + 1),
// holding exact integers.
//
// Templates with few opaque pixels take one vectorised pass per opaque pixel over all placements.
// Larger ones are computed per bit plane: bit b of the masked XOR is a_b * (s_b * (1 - 2 t_b) + t_b),
// so each plane is one cross-correlation of the source's bit plane with a kernel of -1, 0 and 1,
// plus a constant. That turns area x placements byte operations into eight FFT correlations.
cv::Mat Sums(const cv::Mat& source, const cv::Mat& tmpl, const cv::Mat& alpha);

} // namespace MaskedDifference
