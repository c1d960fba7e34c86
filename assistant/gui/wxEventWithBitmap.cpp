#include "assistant/gui/wxEventWithBitmap.h"

wxDEFINE_EVENT(wxEVT_SCREENSHOT, wxEventWithBitmap);

wxEventWithBitmap::wxEventWithBitmap(wxEventType type, int windowId, std::shared_ptr<const SScreenshotFrame> frame)
    : wxEvent(windowId, type), m_frame(std::move(frame))
{
}
