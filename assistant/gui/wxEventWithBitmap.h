#pragma once

#include <wx/event.h>

#include <cstdint>
#include <memory>
#include <vector>

// A screenshot as the robot handed it over: raw pixel rows, copied, so that the robot's frame
// buffer is free again at once. Bitmaps belong to the toolkit's main thread; the picture becomes
// one there (wxImageShower::CreateBitmapFromData).
struct SScreenshotFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::vector<unsigned char> pixels;
};

// Carries a screenshot from the robot thread to the main window through the toolkit's event
// queue. The frame is shared by the event and its clones and freed with the last of them, so a
// screenshot that is never handled (its window went first) is not lost memory.
class wxEventWithBitmap : public wxEvent {
public:
    wxEventWithBitmap(wxEventType type, int windowId, std::shared_ptr<const SScreenshotFrame> frame);

    wxEvent* Clone() const override { return new wxEventWithBitmap(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_UI; }

    const std::shared_ptr<const SScreenshotFrame>& GetFrame() const { return m_frame; }

private:
    std::shared_ptr<const SScreenshotFrame> m_frame;
};

wxDECLARE_EVENT(wxEVT_SCREENSHOT, wxEventWithBitmap);
