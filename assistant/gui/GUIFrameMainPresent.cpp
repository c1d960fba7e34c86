#include "assistant/gui/GUIFrameMain.h"

#include "assistant/gui/GUIFrameMainTables.h"
#include "assistant/gui/WxText.h"
#include "engine/log/LocalTime.h"
#include "engine/log/Logging.h"

#include <wx/msgdlg.h>

// ---- other threads: queue only -----------------------------------------------------------------

void GUIFrameMain::OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                const void* pixels, std::uint32_t byteCount)
{
    auto frame = std::make_shared<SScreenshotFrame>();
    frame->width = width;
    frame->height = height;
    frame->bitsPerPixel = bitsPerPixel;
    if (pixels) {
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        frame->pixels.assign(bytes, bytes + byteCount);
    }
    auto* event = new wxEventWithBitmap(wxEVT_SCREENSHOT, GetId(), std::move(frame));
    event->SetEventObject(this);
    QueueEvent(event);
}

void GUIFrameMain::OnScreenshot(HBITMAP)
{
    // Frames come only as pixel rows here: there are no bitmap handles to read (the robot says so).
}

void GUIFrameMain::PostPacket(const Tamsel::PacketPtr& packet)
{
    uiPacketQueue.Push(packet);
}

void GUIFrameMain::OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String&, std::int32_t,
                         const Tamsel::String&, const Tamsel::String& message)
{
    if (message.empty() || closing || logName != "Logic")
        return;
    PostPacket(ProtocolUILogic_Client::MakePacket_LogMessage(logName, level, message));
}

// ---- main thread ------------------------------------------------------------------------------

void GUIFrameMain::OnUIQueueTimer(wxTimerEvent&)
{
    if (drainingQueue)
        return;
    drainingQueue = true;
    for (Tamsel::PacketPtr packet; uiPacketQueue.Pop(packet);)
        DispatchUIMessage(*packet, *this);
    drainingQueue = false;
}

void GUIFrameMain::OnScreenshotEvent(wxEventWithBitmap& event)
{
    const std::shared_ptr<const SScreenshotFrame>& frame = event.GetFrame();
    std::unique_ptr<wxBitmap> bitmap;
    if (frame)
        bitmap = wxImageShower::CreateBitmapFromData(frame->width, frame->height, frame->bitsPerPixel,
                                                     frame->pixels.empty() ? nullptr : frame->pixels.data(),
                                                     frame->pixels.size());
    if (!bitmap) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "wxBitmap create failed!");
        return;
    }
    m_imageShowerRealtime->SetBitmap(std::move(bitmap));
}

void GUIFrameMain::On_LogMessage(const Tamsel::String&, std::int32_t level, const Tamsel::String& text)
{
    const Tamsel::SLocalTime now = Tamsel::LocalTimeNow();
    const wxString time = wxString::Format("%02d:%02d:%02d", now.hour, now.minute, now.second);
    const long row = m_listLog->InsertItem(m_listLog->GetItemCount(), time);
    for (const GUIFrameMainTables::SLevelColour& colour : GUIFrameMainTables::LevelColours()) {
        if (colour.level == level)
            m_listLog->SetItemTextColour(row, colourTable[colour.name]);
    }
    m_listLog->SetItem(row, 1, wxGetTranslation(Utf8ToWxString(text)));
    while (m_listLog->GetItemCount() > kMaxLogRows)
        m_listLog->DeleteItem(0);
    m_listLog->EnsureVisible(m_listLog->GetItemCount() - 1);
}

void GUIFrameMain::On_ShowAlert(const Tamsel::String& caption, const Tamsel::String& text, std::int32_t severity)
{
    // As the robot logs it: anything above a warning is an error.
    long icon = wxICON_INFORMATION;
    if (severity >= ProtocolUILogic_Client::eAlertError)
        icon = wxICON_ERROR;
    else if (severity == ProtocolUILogic_Client::eAlertWarning)
        icon = wxICON_WARNING;
    wxMessageBox(wxGetTranslation(Utf8ToWxString(text)), wxGetTranslation(Utf8ToWxString(caption)), wxOK | icon, this);
}
