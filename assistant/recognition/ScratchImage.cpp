#include "assistant/recognition/ScratchImage.h"

#include <climits>
#include <cstddef>

cv::Mat ScratchImage::Take(cv::Size size, int type)
{
    const std::size_t bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) *
                              static_cast<std::size_t>(CV_ELEM_SIZE(type));
    // Beyond one row of bytes: no search here is that large, so the image is made as usual.
    if (bytes > static_cast<std::size_t>(INT_MAX))
        return cv::Mat(size, type);
    if (m_storage.total() < bytes)
        m_storage.create(1, static_cast<int>(bytes), CV_8U);
    return cv::Mat(size, type, m_storage.data);
}
