#pragma once

// The main window as the tests of its robot and emulator commands drive it: the handlers within
// reach, the shell's "open" noted instead of run, and message boxes announced as a list.

#include "tests/assistant/gui/MainWindowTestSupport.h"
#include "tests/assistant/gui/harness/ExpectBox.h"

#include <wx/testing.h>

#include <functional>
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
