#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/GUIFrameMainTables.h"
#include "assistant/gui/widgets/WxText.h"
#include "engine/log/Logging.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <mutex>
#include <utility>

// ---- other threads: queue only -----------------------------------------------------------------

wxDEFINE_EVENT(wxEVT_SCREENSHOT, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_UI_QUEUE_WAKE, wxThreadEvent);

void GUIFrameMain::OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                                const void* pixels, std::uint32_t byteCount)
{
    // One word per frame taken: frames that come before the main thread took the last one only
    // replace it.
    if (latestScreenshot.Put(width, height, bitsPerPixel, pixels, byteCount))
        QueueEvent(new wxThreadEvent(wxEVT_SCREENSHOT, GetId()));
}

void GUIFrameMain::OnScreenshot(HBITMAP)
{
    // Frames come only as pixel rows here: there are no bitmap handles to read (the robot says so).
}

void GUIFrameMain::PostPacket(const Tamsel::PacketPtr& packet)
{
    _Post(packet, true);
}

void GUIFrameMain::OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String&, std::int32_t,
                         const Tamsel::String&, const Tamsel::String& message)
{
    if (message.empty() || closing || logName != "Logic")
        return;
    // Out of sight, a line waits for its page or for the next message that wakes the timer; a
    // queue as long as the list is emptied all the same, so that it never keeps more.
    const bool wake = realtimePageInSight.load() || uiPacketQueue.Size() >= static_cast<std::size_t>(kMaxLogRows);
    _Post(ProtocolUILogic_Client::MakePacket_LogMessage(logName, level, message), wake);
}

void GUIFrameMain::_Post(const Tamsel::PacketPtr& packet, bool wake)
{
    uiPacketQueue.Push({packet, Tamsel::LocalTimeNow()});
    if (!wake)
        return;
    {
        std::lock_guard lock(uiQueueSleepMutex);
        wake = std::exchange(uiQueueAsleep, false);
    }
    if (wake)
        QueueEvent(new wxThreadEvent(wxEVT_UI_QUEUE_WAKE, GetId()));
}

// ---- main thread ------------------------------------------------------------------------------

void GUIFrameMain::OnUIQueueTimer(wxTimerEvent&)
{
    if (drainingQueue)
        return;
    drainingQueue = true;
    bool dispatched = false;
    for (SPostedMessage message; uiPacketQueue.Pop(message); dispatched = true) {
        dispatchedMessageTime = message.postedAt;
        DispatchUIMessage(*message.packet, *this);
    }
    dispatchedMessageTime.reset();
    drainingQueue = false;
    if (dispatched)
        return;
    // Each tick wakes the main thread and sends the shown page's windows their idle events: with
    // nothing coming, the timer waits for the next message instead.
    std::lock_guard lock(uiQueueSleepMutex);
    if (uiPacketQueue.Size() != 0)
        return;
    uiQueueAsleep = true;
    uiQueueTimer.Stop();
}

void GUIFrameMain::OnUIQueueWake(wxThreadEvent&)
{
    _WakeQueueTimer();
}

void GUIFrameMain::_WakeQueueTimer()
{
    {
        std::lock_guard lock(uiQueueSleepMutex);
        uiQueueAsleep = false;
    }
    if (!uiQueueTimer.IsRunning())
        uiQueueTimer.Start(kUIQueuePeriodMs);
}

void GUIFrameMain::OnScreenshotEvent(wxThreadEvent&)
{
    ShowNewestScreenshot();
}

bool GUIFrameMain::RealtimePageInSight() const
{
    // The page first: asked with every log line, and the window's state is the dearer question.
    return m_notebookMain->GetCurrentPage() == m_panelRealtime && IsShown() && !IsIconized();
}

void GUIFrameMain::OnRealtimePageMayBeInSight(wxEvent& event)
{
    event.Skip();
    CatchUpRealtimePage();
}

void GUIFrameMain::CatchUpRealtimePage()
{
    realtimePageInSight = RealtimePageInSight();
    // For the log lines that waited in the queue while the page was out of sight.
    if (realtimePageInSight)
        _WakeQueueTimer();
    ShowNewestScreenshot();
    ShowWaitingLogLines();
    ShowNewestLogLine();
}

void GUIFrameMain::ShowNewestScreenshot()
{
    // A view out of sight leaves the frame waiting: the next one replaces it, or the view takes it
    // when it comes back.
    if (!RealtimePageInSight() || !latestScreenshot.Take(shownScreenshot))
        return;
    const SScreenshotFrame& frame = shownScreenshot;
    if (!m_imageShowerRealtime->ShowFrame(frame.width, frame.height, frame.bitsPerPixel,
                                          frame.pixels.empty() ? nullptr : frame.pixels.data(), frame.pixels.size()))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "wxBitmap create failed!");
}

void GUIFrameMain::On_LogMessage(const Tamsel::String&, std::int32_t level, const Tamsel::String& text)
{
    // The time the line came, whenever the list shows it.
    waitingLogLines.push_back(
        {dispatchedMessageTime.value_or(Tamsel::LocalTimeNow()), level, wxGetTranslation(Utf8ToWxString(text))});
    if (waitingLogLines.size() > static_cast<std::size_t>(kMaxLogRows))
        waitingLogLines.pop_front();
    if (!RealtimePageInSight())
        return;
    ShowWaitingLogLines();
    ShowNewestLogLine();
}

void GUIFrameMain::ShowWaitingLogLines()
{
    if (waitingLogLines.empty())
        return;
    // The rows the waiting lines push out go first, so the list never holds more than it keeps.
    const long kept = m_listLog->GetItemCount();
    const long dropped = std::clamp<long>(kept + static_cast<long>(waitingLogLines.size()) - kMaxLogRows, 0, kept);
    if (dropped > 0 && dropped == kept)
        m_listLog->DeleteAllItems();
    else
        for (long row = 0; row < dropped; ++row)
            m_listLog->DeleteItem(0);
    for (const SWaitingLogLine& line : waitingLogLines) {
        const long row = m_listLog->InsertItem(
            m_listLog->GetItemCount(),
            wxString::Format("%02d:%02d:%02d", line.time.hour, line.time.minute, line.time.second));
        for (const GUIFrameMainTables::SLevelColour& colour : GUIFrameMainTables::LevelColours()) {
            if (colour.level == line.level)
                m_listLog->SetItemTextColour(row, colourTable[colour.name]);
        }
        m_listLog->SetItem(row, 1, line.text);
    }
    waitingLogLines.clear();
    logScrollOwed = true;
}

void GUIFrameMain::ShowNewestLogLine()
{
    // Scrolling lays the whole list out again: a list out of sight is scrolled once, when it comes
    // back, however many lines came meanwhile.
    if (!logScrollOwed || !RealtimePageInSight())
        return;
    logScrollOwed = false;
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
