// The main window as the player first sees it: complete, where it stays and as large as it stays, so
// that a press as soon as it shows lands where the player aimed.

#include "tests/assistant/app/AppTestSupport.h"
#include "tests/assistant/app/PlayingProgram.h"

#include "platform/registry/RegKey.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/platform/FileBytes.h"

#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/msgdlg.h>

#include <optional>
#include <string>

namespace {

// The pages that hold their controls; the Match/Combat page waits until it is opened.
int BuiltPages(GUIFrameMain& frame)
{
    const wxNotebook* pages = PlayingProgram::Pages::Notebook(frame);
    int built = 0;
    for (size_t page = 0; page < pages->GetPageCount(); ++page)
        built += pages->GetPage(page)->GetChildren().empty() ? 0 : 1;
    return built;
}

std::string Text(const wxRect& rect)
{
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " + std::to_string(rect.x) + "," +
           std::to_string(rect.y);
}

// The main window as it was when it was shown, from the event the toolkit sends then.
class WindowAsShown : public wxEventFilter {
public:
    WindowAsShown() { wxEvtHandler::AddFilter(this); }
    ~WindowAsShown() override { wxEvtHandler::RemoveFilter(this); }
    WindowAsShown(const WindowAsShown&) = delete;
    WindowAsShown& operator=(const WindowAsShown&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        auto* frame = dynamic_cast<GUIFrameMain*>(event.GetEventObject());
        if (frame && event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown() && !rect) {
            rect = frame->GetScreenRect();
            builtPages = BuiltPages(*frame);
        }
        return Event_Skip;
    }

    std::optional<wxRect> rect;
    int builtPages = 0;
};

} // namespace

TEST_F(AppHomeTest, TheMainWindowShowsWithEveryPageWhereAndAsLargeAsItStays)
{
    WindowAsShown shown;
    ASSERT_TRUE(Start());
    GuiTest::Flush();

    GUIFrameMain& frame = *App().GetMainFrame();
    ASSERT_TRUE(shown.rect) << "the main window was never shown";
    EXPECT_EQ(shown.builtPages, 8) << "pages built when the window showed";
    EXPECT_EQ(Text(*shown.rect), Text(frame.GetScreenRect())) << "the window moved or changed its size after it showed";
}

// A later start shows the window at once, at the size the first start measured, and builds the
// other pages behind it: a press before they are all built still finds every page, the window does
// not move or grow when they are, and closing it meanwhile leaves nothing half done behind.
TEST_F(AppHomeTest, ALaterStartShowsAtOnceWhereAndAsLargeAsItStays)
{
    ASSERT_TRUE(Start());
    GuiTest::Flush();
    const std::string firstStart = Text(App().GetMainFrame()->GetScreenRect());
    Stop();

    {
        WindowAsShown shown;
        ASSERT_TRUE(Start());
        GUIFrameMain& frame = *App().GetMainFrame();
        ASSERT_TRUE(shown.rect) << "the main window was not shown at once";
        EXPECT_LT(shown.builtPages, 8) << "the window waited for its pages";
        EXPECT_EQ(Text(*shown.rect), firstStart);

        std::optional<int> pagesAtPress;
        wxNotebook* pages = PlayingProgram::Pages::Notebook(frame);
        pages->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { pagesAtPress = BuiltPages(frame); });
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(pages);
        pages->ProcessWindowEvent(press);
        EXPECT_EQ(pagesAtPress, 8) << "pages built when the press was handled";

        GuiTest::Flush();
        EXPECT_EQ(Text(frame.GetScreenRect()), firstStart) << "the window moved or changed its size after it showed";
        Stop();
    }

    // Built in idle time, between the toolkit's layout passes, every page's controls are given the
    // room they need: GTK warns on the terminal about any that is not.
    testing::internal::CaptureStderr();
    const bool started = Start();
    for (int round = 0; started && round < 20 && BuiltPages(*App().GetMainFrame()) < 8; ++round)
        GuiTest::Flush();
    const int builtInIdleTime = started ? BuiltPages(*App().GetMainFrame()) : 0;
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(builtInIdleTime, 8);
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
    Stop();

    ASSERT_TRUE(Start());
    Stop();
    GuiTest::Flush();
}

// Every box a start shows comes over its main window, shown by then, here at a later start (which
// shows the window before its pages are built): the box of a damaged configuration, of a damaged
// registry, of a missing translation, of an emulator too old, of a refused settings file, in that
// order.
TEST_F(AppHomeTest, EveryBoxOfALaterStartComesOverTheShownWindow)
{
    ASSERT_TRUE(Start());
    Stop();
    WriteBytes(home / "Quillfern.ini", ReadBytes(home / "Quillfern.ini").substr(0, 60));
    SetRegistryNumber("Language", 0);
    Platform::RegKey(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks").SetValue("Version", "0.8.10.3095");
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("SaveFile", "default.coc");
    WriteBytes(home / "default.coc", "COC_Other");
    WriteBytes(home / "registry.ini", ReadBytes(home / "registry.ini") + "\"Cut\"=dword:000");

    std::vector<std::string> told;
    const auto overTheWindow = [&](wxMessageDialog& box) {
        const GUIFrameMain* frame = App().GetMainFrame();
        told.push_back(box.GetMessage().utf8_string());
        EXPECT_TRUE(frame && frame->IsShown()) << told.back();
        EXPECT_EQ(box.GetParent(), frame) << told.back();
        return wxID_OK;
    };
    using Answer = GuiTest::AnswerDialog<wxMessageDialog>;
    bool started = false;
    wxTEST_DIALOG(started = Start(), Answer(overTheWindow), Answer(overTheWindow), Answer(overTheWindow),
                  Answer(overTheWindow), Answer(overTheWindow));
    ASSERT_TRUE(started);
    const std::string beginnings[] = {"Quillfern.ini is damaged", (home / "registry.ini").string() + " is damaged",
                                      "Can not load .mo file!", "Unsupported BlueStacks version!",
                                      "Load file failed!\n" + (std::filesystem::canonical(home) / "default.coc").string()};
    ASSERT_EQ(told.size(), std::size(beginnings));
    for (std::size_t box = 0; box < told.size(); ++box)
        EXPECT_TRUE(told[box].starts_with(beginnings[box])) << told[box];
    Stop();
}
