#include "assistant/gui/mainwindow/LatestFrame.h"

#include <utility>

bool LatestFrame::Put(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* pixels,
                      std::size_t byteCount)
{
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    std::lock_guard lock(m_mutex);
    m_frame.width = width;
    m_frame.height = height;
    m_frame.bitsPerPixel = bitsPerPixel;
    // assign keeps the buffer's capacity: after the first frames this is a plain copy.
    if (bytes)
        m_frame.pixels.assign(bytes, bytes + byteCount);
    else
        m_frame.pixels.clear();
    return !std::exchange(m_waiting, true);
}

bool LatestFrame::Take(SScreenshotFrame& frame)
{
    std::lock_guard lock(m_mutex);
    if (!m_waiting)
        return false;
    m_waiting = false;
    std::swap(frame, m_frame);
    return true;
}
