#pragma once

// The main window as the tests of its robot and emulator commands drive it: the handlers within
// reach, the shell's "open" noted instead of run, and message boxes announced as a list.

#include "platform/window/RecordingWindowSystem.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include <wx/testing.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RobotCommandsProbe : public MainWindowProbe {
public:
    using MainWindowProbe::MainWindowProbe;

    using GUIFrameMain::emulatorPlaceOnScreen;
    using GUIFrameMain::OnButtonClickBackendPatch;
    using GUIFrameMain::OnButtonClickCleanNow;
    using GUIFrameMain::OnButtonClickInstallApk;
    using GUIFrameMain::OnButtonClickOpenFolder;
    using GUIFrameMain::OnButtonClickPick;
    using GUIFrameMain::OnButtonClickResetStats;
    using GUIFrameMain::OnButtonClickResolution;
    using GUIFrameMain::OnButtonClickRestartBS;
    using GUIFrameMain::OnCheckChristmasVersion;
    using GUIFrameMain::OnChoiceCOCClient;
    using GUIFrameMain::OnChoiceLevel;
    using GUIFrameMain::OnChoiceUILanguage;
    using GUIFrameMain::OnClose;
    using GUIFrameMain::OnLeftButtonDown;
    using GUIFrameMain::OnRibbonToolCOCLanguage;
    using GUIFrameMain::OnRibbonToolShowHideBS;
    using GUIFrameMain::picking;

    std::vector<Tamsel::WString> opened;
    void OpenInShell(const Tamsel::WString& target) override { opened.push_back(target); }
};

// A message box, answered, with a check made while it is open.
class ExpectBoxWhile : public GuiTest::ExpectBox {
public:
    ExpectBoxWhile(const wxString& caption, const wxString& message, long buttons, long icon, int answer,
                   std::function<void()> whileOpen)
        : ExpectBox(caption, message, buttons, icon, answer), m_whileOpen(std::move(whileOpen))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        m_whileOpen();
        return ExpectBox::OnInvoked(box);
    }

private:
    std::function<void()> m_whileOpen;
};

// Runs the code with exactly these boxes, in this order, and no other modal dialog.
template <typename Code>
void WithBoxes(const std::vector<GuiTest::ExpectBox>& boxes, Code&& code)
{
    wxTestingModalHook hook(__FILE__, __LINE__, "WithBoxes");
    for (const GuiTest::ExpectBox& box : boxes)
        hook.AddExpectation(box);
    code();
    hook.CheckUnmetExpectations();
}

// An information box with OK, and an error box with OK.
using GuiTest::Hint;
GuiTest::ExpectBox Refusal(const char* caption, const char* text);

// The "Logic" lines the window's log list shows, from the row on.
std::vector<std::string> ShownLines(RobotCommandsProbe& window, std::size_t from = 0);
// As ShownLines, noting in `told` the last word on the emulator's window (as VisibilityTold) among
// the messages, which are taken in one pass: a word posted while the lines are read is never
// dispatched unseen, as a look of VisibilityTold followed by ShownLines can let it be.
std::vector<std::string> ShownLinesNotingVisibility(RobotCommandsProbe& window, std::size_t from,
                                                    std::optional<bool>& told);

// What the window was last told since the last look of the emulator's window, shown (true) or
// hidden; none when nothing. Such messages are taken from the window's queue, the others stay.
std::optional<bool> VisibilityTold(RobotCommandsProbe& window);
// Whether the window was told since the last look that the emulator's window was shown or hidden.
bool VisibilityWasTold(RobotCommandsProbe& window);
// Whether the window heard of an emulator restart since the last look: the robot's restart tells it
// the emulator is shown, before it asks the emulator manager. Waits for a restart in the background
// first.
bool RestartWasAsked(RobotCommandsProbe& window);

// The emulator's window, where the emulator manager finds it, in a window system of the test's own.
struct EmulatorWindow {
    explicit EmulatorWindow(Platform::RECT rect);
    Platform::WindowInfo Info() const { return *windows.GetInfo(handle); }

    Platform::RecordingWindowSystem windows;
    Platform::ScopedWindowSystem useWindows{windows};
    HWND handle = nullptr;
};
