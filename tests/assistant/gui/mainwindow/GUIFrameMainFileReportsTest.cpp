#include "assistant/settings/SettingsFile.h"
#include "platform/registry/FileRegistryStore.h"
#include "platform/registry/RegKey.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

ExpectBox ErrorBox(const std::string& text)
{
    return ExpectBox("Error", wxString::FromUTF8(text), wxOK, wxICON_ERROR, wxID_OK);
}

} // namespace

// The player's file that start-up refused is told once the window shows: the box Load shows,
// naming the file, the setting and its range, and the log line on the Realtime page. The title
// says that the defaults are in use.
TEST(GUIFrameMainFileReports, ASettingsFileRefusedAtStartIsToldInTheWindow)
{
    MainWindowWorld world;
    TempFolder folder;
    Ravelin::SCOCSettings spoiled = world.app.settings;
    spoiled.match.resDiscount = 500;
    const std::filesystem::path file = folder / "r2.coc";
    WriteBytes(file, Ravelin::BuildSettingsFile(spoiled));
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("SaveFile", file.string());
    world.app.LoadLastSettings();

    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxTEST_DIALOG(window->TellStartupFindings(),
                  ErrorBox("Load file failed!\n" + file.string() + "\nmatch.resDiscount is 500; allowed: 0 to 100"));
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings*");
    EXPECT_NE(world.app.settings.match.resDiscount, 500);
    EXPECT_EQ(window->Match().m_textResDiscount->GetValue(), wxString::Format("%d", world.app.settings.match.resDiscount));
    window->DrainQueue();
    const std::string line = "Setting out of range: " + file.string() + ": match.resDiscount is 500, allowed 0 to 100";
    bool shown = false;
    for (const auto& row : window->LogRows())
        shown = shown || row.text.utf8_string() == line;
    EXPECT_TRUE(shown) << line;
    EXPECT_TRUE(world.logs.Contains(line));

    // Told once: a window opened after it says nothing of it.
    window.reset();
    window.reset(new MainWindowProbe(nullptr));
    window->TellStartupFindings();
}

// Damage the registry finds once the window is open, here on a mere read, is in the log at once
// and in a box when the main loop next runs.
TEST(GUIFrameMainFileReports, RegistryDamageFoundLaterIsToldInABox)
{
    MainWindowWorld world;
    TempFolder folder;
    const std::filesystem::path file = folder / "registry.ini";
    WriteBytes(file, "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:00000001\r\n");
    Platform::FileRegistryStore store(file);
    Platform::ScopedRegistry useStore(store);
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxTheApp->ProcessPendingEvents();

    WriteBytes(file, "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:00000001\r\nNoQuotes=1\r\n");
    const std::string report =
        file.string() + " is damaged (line 3: bad value name): the values that could be read are used.";
    {
        Tamsel::ScopedLogCapture log;
        EXPECT_TRUE(Platform::RegKey(Platform::HKEY_CURRENT_USER, "K").HasValue("Good"));
        EXPECT_TRUE(log.Contains(report));
    }
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), ErrorBox(report));
}
