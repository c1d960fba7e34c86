#pragma once

// What the end-to-end test and the benchmark of the playing program share: the stand-ins started
// and stopped by scripts/standins.sh, as scripts/run.sh does, and the player's registration from
// the main window's Account page.

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/dialogs/GUIDialogRegister.h"
#include "assistant/gui/mainwindow/GUIFrameMain.h"
#include "engine/system/Process.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"

#include <wx/ribbon/toolbar.h>

#include <filesystem>
#include <string>

namespace PlayingProgram {

// The main window's pages, as the player reaches them.
struct Pages : GUIFrameMain {
    static FrameMainAccountPage& Account(GUIFrameMain& frame) { return frame; }
    static FrameMainUpgradePage& Upgrade(GUIFrameMain& frame) { return frame; }
    static FrameMainOverviewPage& Overview(GUIFrameMain& frame) { return frame; }
    static wxNotebook* Notebook(GUIFrameMain& frame) { return static_cast<FrameMainHeader&>(frame).m_notebookMain; }
};

// The ribbon tool bar that holds the tool, as a click on it raises its event.
inline wxRibbonToolBar* ToolBarWith(wxWindow* window, int toolId)
{
    if (auto* bar = dynamic_cast<wxRibbonToolBar*>(window); bar && bar->FindById(toolId))
        return bar;
    for (wxWindow* child : window->GetChildren())
        if (wxRibbonToolBar* bar = ToolBarWith(child, toolId))
            return bar;
    return nullptr;
}

// scripts/standins.sh start|stop for the run folder; its exit code, or -1 when it could not run.
// What the script says goes to the test's output.
inline int Standins(const std::string& sourceFolder, const std::string& buildFolder, const char* command,
                    const std::filesystem::path& run)
{
    const std::string script = sourceFolder + "/scripts/standins.sh";
    Tamsel::String arguments = command;
    for (const std::string& argument : {run.string(), buildFolder})
        arguments += " " + Tamsel::Process::QuoteArgument(argument.c_str());
    Tamsel::Process process;
    if (!process.Launch(Tamsel::Process::QuoteArgument(script.c_str()), arguments, "",
                        Tamsel::Process::StandardStreams::Shared))
        return -1;
    return process.Wait();
}

// The player presses Register on the Account page and fills the dialog in; the account is
// "account" in lower case on the server.
inline void Register(GUIFrameMain& frame, const char* account, const char* password)
{
    wxButton* button = Pages::Account(frame).m_buttonRegister;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    wxTEST_DIALOG(button->HandleWindowEvent(click), GuiTest::AnswerDialog<GUIDialogRegister>([=](GUIDialogRegister& dialog) {
                      dialog._account = account;
                      dialog._password = password;
                      dialog._passwordRetype = password;
                      dialog._email = wxString(account) + "@example.com";
                      dialog._qq = "70707";
                      return static_cast<int>(ID_DIALOG_REGISTER);
                  }));
}

} // namespace PlayingProgram
