#include "assistant/gui/mainwindow/LatestFrame.h"
#include "assistant/gui/pages/wxImageShower.h"
#include "engine/log/Logging.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listctrl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using GuiTest::WindowPtr;

namespace {

// A 32-bit frame of one grey.
std::vector<unsigned char> GreyFrame(int width, int height, unsigned char grey)
{
    return std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, grey);
}

// The grey the view paints where its picture goes, -1 without a picture.
int ShownGrey(const wxImageShower& view)
{
    if (!view.GetBitmap() || !view.GetBitmap()->IsOk())
        return -1;
    wxBitmap target(wxSize(8, 8), 24);
    {
        wxMemoryDC dc(target);
        view.Draw(dc, target.GetSize());
    }
    return target.ConvertToImage().GetRed(0, 0);
}

// The main window, minimised or not as the test says: without a window manager the toolkit never
// learns of a minimise.
class LiveViewWindow : public MainWindowProbe {
public:
    using MainWindowProbe::MainWindowProbe;
    bool IsIconized() const override { return minimised; }
    void Minimise(bool on)
    {
        minimised = on;
        wxIconizeEvent event(GetId(), on);
        event.SetEventObject(this);
        HandleWindowEvent(event);
    }

private:
    bool minimised = false;
};

// The main window (in a MainWindowWorld) shown, with its Realtime page in front.
WindowPtr<LiveViewWindow> ShownAtTheRealtimePage()
{
    WindowPtr<LiveViewWindow> window(new LiveViewWindow(nullptr));
    window->Show();
    GuiTest::ShowPageOf(window->Realtime().m_panelRealtime);
    return window;
}

// The ways the Realtime page goes out of sight and comes back.
struct SHiding {
    const char* name;
    std::function<void()> hide;
    std::function<void()> bringBack;
};

std::vector<SHiding> Hidings(LiveViewWindow& window)
{
    wxNotebook* pages = window.Header().m_notebookMain;
    wxWindow* page = window.Realtime().m_panelRealtime;
    return {
        {"another page", [pages] { pages->SetSelection(0); }, [page] { GuiTest::ShowPageOf(page); }},
        {"hidden to the tray", [&window] { window.Hide(); }, [&window] { window.Show(); }},
        {"minimised", [&window] { window.Minimise(true); }, [&window] { window.Minimise(false); }},
    };
}

} // namespace

// Frames that come before the last was taken replace it: the taker gets only the newest, once.
TEST(LatestFrame, TheNewestFrameWinsAndIsTakenOnce)
{
    LatestFrame latest;
    SScreenshotFrame taken;
    EXPECT_FALSE(latest.Take(taken)) << "nothing came yet";

    const std::vector<unsigned char> first(8, 1);
    const std::vector<unsigned char> second(12, 2);
    EXPECT_TRUE(latest.Put(2, 1, 32, first.data(), first.size())) << "the first frame needs telling";
    EXPECT_FALSE(latest.Put(3, 1, 32, second.data(), second.size())) << "the second only replaces it";
    ASSERT_TRUE(latest.Take(taken));
    EXPECT_EQ(taken.width, 3);
    EXPECT_EQ(taken.pixels, second);
    EXPECT_FALSE(latest.Take(taken));
    EXPECT_EQ(taken.pixels, second) << "a take without a frame leaves the last one alone";

    EXPECT_TRUE(latest.Put(2, 1, 32, nullptr, 0)) << "after a take, a frame needs telling again";
    ASSERT_TRUE(latest.Take(taken));
    EXPECT_TRUE(taken.pixels.empty());
}

// The live view converts a frame only while it can be seen; out of sight the frames only wait,
// the newest replacing the rest, and the view shows the newest the moment it comes back. Every
// frame is drawn into the same picture.
TEST(GUIFrameMain, TheLiveViewConvertsOnlyWhileInSight)
{
    MainWindowWorld world;
    const WindowPtr<LiveViewWindow> window = ShownAtTheRealtimePage();
    wxImageShower* view = window->Realtime().m_imageShowerRealtime;
    const auto hand = [&](unsigned char grey) {
        const std::vector<unsigned char> frame = GreyFrame(80, 66, grey);
        world.robot.present.OnScreenshot(80, 66, 32, frame.data(), static_cast<std::uint32_t>(frame.size()));
    };
    hand(10);
    GuiTest::Flush();
    ASSERT_EQ(ShownGrey(*view), 10);
    const wxBitmap* picture = view->GetBitmap();

    unsigned char grey = 20;
    for (const SHiding& hiding : Hidings(*window)) {
        SCOPED_TRACE(hiding.name);
        const int before = ShownGrey(*view);
        hiding.hide();
        hand(grey);
        hand(grey + 1);
        GuiTest::Flush();
        EXPECT_EQ(ShownGrey(*view), before) << "a view out of sight converts nothing";
        hiding.bringBack();
        EXPECT_EQ(ShownGrey(*view), grey + 1) << "back in sight, the newest frame shows at once";
        EXPECT_EQ(view->GetBitmap(), picture) << "one picture for every frame";
        grey += 10;
    }
}

// Lines go on into the log while its page is out of sight, but nobody sees the list scroll to
// them; back in sight, it shows its newest line.
TEST(GUIFrameMain, TheLogShowsItsNewestLineWhenItsPageComesBack)
{
    MainWindowWorld world;
    const WindowPtr<LiveViewWindow> window = ShownAtTheRealtimePage();
    wxListCtrl* log = window->Realtime().m_listLog;
    int written = 0;
    const auto write = [&] {
        // More lines than the list shows at once.
        for (const int end = written + 100; written < end; ++written)
            window->On_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, ("line " + std::to_string(written)).c_str());
        GuiTest::Flush();
    };
    const auto newestInSight = [log] {
        const long newest = log->GetItemCount() - 1;
        return newest >= log->GetTopItem() && newest < log->GetTopItem() + log->GetCountPerPage();
    };
    write();
    ASSERT_GT(log->GetCountPerPage(), 0);
    ASSERT_TRUE(newestInSight()) << "in sight, the list follows its lines";

    for (const SHiding& hiding : Hidings(*window)) {
        SCOPED_TRACE(hiding.name);
        hiding.hide();
        const long top = log->GetTopItem();
        write();
        EXPECT_EQ(log->GetTopItem(), top) << "a list out of sight is not scrolled";
        hiding.bringBack();
        GuiTest::Flush();
        EXPECT_EQ(log->GetItemText(log->GetItemCount() - 1, 1), wxString::Format("line %d", written - 1))
            << "the lines went on into the list";
        EXPECT_TRUE(newestInSight()) << "back in sight, the newest line shows";
    }
}

// Out of sight the list takes no lines; back in sight it holds every line that came, in order,
// the oldest dropped as the list keeps only its newest rows, each with the time it came.
TEST(GUIFrameMain, TheLogHoldsTheLinesThatCameOutOfSightWhenItsPageComesBack)
{
    MainWindowWorld world;
    const WindowPtr<LiveViewWindow> window = ShownAtTheRealtimePage();
    wxListCtrl* log = window->Realtime().m_listLog;
    log->DeleteAllItems();
    const auto write = [&](int first, int end) {
        for (int line = first; line < end; ++line)
            window->On_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, ("line " + std::to_string(line)).c_str());
    };
    write(0, 3);
    ASSERT_EQ(log->GetItemCount(), 3) << "in sight, lines go in at once";

    window->Header().m_notebookMain->SetSelection(0);
    const int written = GUIFrameMain::kMaxLogRows + 10;
    write(3, written);
    EXPECT_EQ(log->GetItemCount(), 3) << "out of sight, the lines wait";
    GuiTest::ShowPageOf(window->Realtime().m_panelRealtime);

    ASSERT_EQ(log->GetItemCount(), GUIFrameMain::kMaxLogRows);
    const int firstKept = written - GUIFrameMain::kMaxLogRows;
    for (long row = 0; row < log->GetItemCount(); ++row) {
        ASSERT_EQ(log->GetItemText(row, 1), wxString::Format("line %d", firstKept + static_cast<int>(row)));
        ASSERT_EQ(log->GetItemText(row, 0).size(), 8u) << "hh:mm:ss";
    }
}

// The queue timer sleeps after a tick that found nothing; a message posted from another thread
// then starts it again, so the message is shown.
TEST(GUIFrameMain, TheQueueTimerSleepsWithoutMessagesAndWakesForTheNext)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();
    window->DrainQueue();
    EXPECT_FALSE(window->uiQueueTimer.IsRunning()) << "a tick that found nothing stops it";

    std::thread robot([&] {
        window->PostPacket(ProtocolUILogic_Client::MakePacket_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, "woken"));
    });
    robot.join();
    GuiTest::Flush();
    ASSERT_TRUE(window->uiQueueTimer.IsRunning());
    EXPECT_EQ(window->uiQueueTimer.GetInterval(), GUIFrameMain::kUIQueuePeriodMs);
    window->DrainQueue();
    EXPECT_EQ(window->LogRows().back().text, "woken");
}

// A log line alone does not wake the sleeping queue timer while its list is out of sight; the
// page coming back does, and the line goes into the list with the time it came, not the time it
// was shown.
TEST(GUIFrameMain, ALogLineOutOfSightWaitsForItsPageWithItsTime)
{
    Tamsel::ManualClock clock(LocalWallTime(2026, 12, 15, 9, 5, 3));
    Tamsel::ScopedClock useClock(clock);
    MainWindowWorld world;
    const WindowPtr<LiveViewWindow> window = ShownAtTheRealtimePage();
    window->Header().m_notebookMain->SetSelection(0);
    window->DrainQueue();
    window->DrainQueue();
    ASSERT_FALSE(window->uiQueueTimer.IsRunning());

    std::thread robot([] { TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "waited"); });
    robot.join();
    GuiTest::Flush();
    EXPECT_FALSE(window->uiQueueTimer.IsRunning()) << "nobody could see the line";

    clock.Advance(std::chrono::minutes(2));
    GuiTest::ShowPageOf(window->Realtime().m_panelRealtime);
    EXPECT_TRUE(window->uiQueueTimer.IsRunning()) << "the page came back";
    window->DrainQueue();
    EXPECT_EQ(window->LogRows().back().text, "waited");
    EXPECT_EQ(window->LogRows().back().time, "09:05:03");
}
