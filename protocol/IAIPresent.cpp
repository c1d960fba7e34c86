#include "protocol/IAIPresent.h"

void PresentOutlet::Set(IAIPresent* present)
{
    std::lock_guard lock(m_mutex);
    m_present.store(present, std::memory_order_release);
}

bool PresentOutlet::PostPacket(const Tamsel::PacketPtr& packet)
{
    return _Call([&packet](IAIPresent& present) { present.PostPacket(packet); });
}

bool PresentOutlet::OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                 const void* pixels, std::uint32_t byteCount)
{
    return _Call([&](IAIPresent& present) { present.OnScreenshot(width, height, bitsPerPixel, pixels, byteCount); });
}

bool PresentOutlet::OnScreenshot(HBITMAP bitmap)
{
    return _Call([bitmap](IAIPresent& present) { present.OnScreenshot(bitmap); });
}
