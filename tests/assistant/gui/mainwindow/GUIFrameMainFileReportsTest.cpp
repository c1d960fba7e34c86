#include "assistant/settings/SettingsFile.h"
#include "platform/registry/FileRegistryStore.h"
#include "platform/registry/RegKey.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/engine/ScopedPermissionChecks.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/ribbon/toolbar.h>

#include <regex>
#include <set>
#include <string>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

ExpectBox ErrorBox(const std::string& text)
{
    return ExpectBox("Error", wxString::FromUTF8(text), wxOK, wxICON_ERROR, wxID_OK);
}

// The question Save asks before the settings in use replace a file that holds others: `why` follows
// the file's name.
ExpectBox ReplaceQuestion(const std::filesystem::path& file, const char* why, int answer)
{
    return ExpectBox("Question",
                     wxString::FromUTF8(file.string() + why + ": the settings in use are not the ones it holds.\n"
                                                              "Replace it with them? What it holds is kept beside it first."),
                     wxYES_NO, wxICON_QUESTION, answer);
}

ExpectBox ReplaceRefusedQuestion(const std::filesystem::path& file, int answer)
{
    return ReplaceQuestion(file, " was refused when it was loaded", answer);
}

ExpectBox SaveQuestion(int answer)
{
    return ExpectBox("Save setting?", "Setting has been modified, save it?", wxYES_NO | wxCANCEL, wxICON_INFORMATION,
                     answer);
}

std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

Tamsel::WString Wide(const std::filesystem::path& path)
{
    const std::string text = path.string();
    return Tamsel::WString(text.begin(), text.end());
}

// A settings file of the player's in the working folder (with the data the pages draw from),
// holding a value the loader refuses: "default.coc", as the program's first Save names it, unless
// named otherwise.
struct RefusedSettingsFile {
    explicit RefusedSettingsFile(const ApplicationServices& app, std::string fileName = "default.coc")
        : name(std::move(fileName))
    {
        Ravelin::SCOCSettings spoiled = app.settings;
        spoiled.match.resDiscount = 500;
        WriteBytes(file, bytes = Ravelin::BuildSettingsFile(spoiled));
    }

    // The registry's "SaveFile", which the start loads.
    void Remember() const
    {
        Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("SaveFile", name);
    }

    ExpectBox RefusalBox() const
    {
        return ErrorBox("Load file failed!\n" + file.string() + "\nmatch.resDiscount is 500; allowed: 0 to 100");
    }

    TempFolder folder;
    const bool dataLinked = [this] {
        std::filesystem::create_directory_symlink(std::filesystem::path(QUILLFERN_GUI_TEST_SOURCE_DIR) / "data",
                                                  folder / "data");
        return true;
    }();
    GuiTest::ScopedWorkingDirectory inFolder{folder.Path()};
    std::string name;
    const std::filesystem::path file = std::filesystem::canonical(folder.Path()) / name;
    std::string bytes;
};

// The main window once the player's file was refused, at start (the registry names it) or by Load,
// and the box that says so answered.
MainWindowProbe* WindowAfterRefusal(MainWindowWorld& world, const RefusedSettingsFile& players, bool atStart)
{
    if (atStart) {
        players.Remember();
        world.app.LoadLastSettings();
    }
    auto* window = new MainWindowProbe(nullptr);
    if (atStart) {
        wxTEST_DIALOG(window->TellStartupFindings(), players.RefusalBox());
    } else {
        window->fileAnswers = {Wide(players.file)};
        wxRibbonToolBarEvent press;
        wxTEST_DIALOG(window->OnRibbonToolLoad(press), players.RefusalBox());
    }
    return window;
}

} // namespace

// The player's file that start-up refused is told once the window shows: the box Load shows,
// naming the file with its folder, the setting and its range, and the log lines on the Realtime
// page. The title says that the defaults are in use because the file was refused.
TEST(GUIFrameMainFileReports, ASettingsFileRefusedAtStartIsToldInTheWindow)
{
    MainWindowWorld world;
    const RefusedSettingsFile players(world.app);
    players.Remember();
    world.app.LoadLastSettings();

    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxTEST_DIALOG(window->TellStartupFindings(), players.RefusalBox());
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings (default.coc was refused)*");
    EXPECT_NE(world.app.settings.match.resDiscount, 500);
    EXPECT_EQ(window->Match().m_textResDiscount->GetValue(), wxString::Format("%d", world.app.settings.match.resDiscount));
    window->DrainQueue();
    const std::string lines[] = {
        "Setting out of range: default.coc: match.resDiscount is 500, allowed 0 to 100",
        "The default settings are in use because " + players.file.string() + " was refused.",
    };
    for (const std::string& line : lines) {
        bool shown = false;
        for (const auto& row : window->LogRows())
            shown = shown || row.text.utf8_string() == line;
        EXPECT_TRUE(shown) << line;
        EXPECT_TRUE(world.logs.Contains(line)) << line;
    }

    // Told once: a window opened after it says nothing of it.
    window.reset();
    window.reset(new MainWindowProbe(nullptr));
    window->TellStartupFindings();
}

// While the defaults stand in for the player's refused file, refused at start or by Load, neither
// the ribbon's Save nor the close's "save it?" writes over it without asking; when the player lets
// them, what it held is kept beside it first, in a copy of its own, and the box says where.
TEST(GUIFrameMainFileReports, ARefusedFileIsNotWrittenOverWithoutAsking)
{
    const struct {
        const char* name;
        bool atStart;
    } cases[] = {{"refused at start", true}, {"refused by Load", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        const RefusedSettingsFile players(world.app);
        const std::filesystem::path& file = players.file;
        auto* window = WindowAfterRefusal(world, players, c.atStart);
        wxRibbonToolBarEvent press;
        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings (default.coc was refused)*");

        wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceRefusedQuestion(file, wxID_NO));
        EXPECT_EQ(ReadBytes(file), players.bytes);
        wxTEST_DIALOG(window->Close(), SaveQuestion(wxID_YES), ReplaceRefusedQuestion(file, wxID_NO));
        EXPECT_EQ(ReadBytes(file), players.bytes);
        EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window)) << "the settings would be lost";

        WriteBytes(file.string() + ".refused", "a copy kept before");
        const std::filesystem::path kept = file.string() + ".refused.2";
        wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceRefusedQuestion(file, wxID_YES),
                      GuiTest::Hint((file.string() + " was refused when it was loaded: what it held is kept in " +
                                     kept.string() + ".")
                                        .c_str()));
        EXPECT_EQ(ReadBytes(kept), players.bytes);
        EXPECT_EQ(ReadBytes(file.string() + ".refused"), "a copy kept before");
        EXPECT_NE(ReadBytes(file), players.bytes);
        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - default.coc");
        // Saved, the file is the settings': the next Save asks nothing and keeps no copy.
        window->OnRibbonToolSave(press);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".refused.3"));
        GuiTest::DestroyWindow{}(window);
    }
}

// While the defaults stand in because no file was loaded at start (the registry names none, or a file
// that has gone), the current name "default.coc" may still be a file of the player's: Save asks
// before it replaces it, and keeps what it held beside it first.
TEST(GUIFrameMainFileReports, AFileNeverLoadedIsNotWrittenOverWithoutAsking)
{
    const struct {
        const char* name;
        const char* registryNames;
    } cases[] = {{"no file remembered", nullptr}, {"the remembered file gone", "gone.coc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        const TempFolder folder;
        GuiTest::ScopedWorkingDirectory inFolder{folder.Path()};
        std::filesystem::create_directory_symlink(QUILLFERN_GUI_TEST_SOURCE_DIR "/data", folder / "data");
        const std::filesystem::path file = std::filesystem::canonical(folder.Path()) / "default.coc";
        Ravelin::SCOCSettings players = world.app.settings;
        players.match.bothGoldAndElixirMatch = 283517;
        const std::string bytes = Ravelin::BuildSettingsFile(players);
        WriteBytes(file, bytes);
        if (c.registryNames)
            Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("SaveFile", c.registryNames);
        world.app.LoadLastSettings();
        auto* window = new MainWindowProbe(nullptr);
        wxRibbonToolBarEvent press;
        const char* const neverLoaded = " holds settings that were never loaded";

        wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceQuestion(file, neverLoaded, wxID_NO));
        EXPECT_TRUE(ReadBytes(file) == bytes) << "default.coc was written over";

        const std::filesystem::path kept = file.string() + ".replaced";
        wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceQuestion(file, neverLoaded, wxID_YES),
                      GuiTest::Hint((file.string() + neverLoaded + ": what it held is kept in " + kept.string() + ".")
                                        .c_str()));
        EXPECT_TRUE(ReadBytes(kept) == bytes) << "default.coc's bytes are not kept whole";
        EXPECT_FALSE(ReadBytes(file) == bytes);
        // Saved, the file is the settings': the next Save asks nothing and keeps no copy.
        window->OnRibbonToolSave(press);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".replaced.2"));
        GuiTest::DestroyWindow{}(window);
    }
}

// The player's "my.coc" is refused, at start (the registry names it) or by Load, and an older
// "default.coc" of theirs, the name the program starts with, holds thresholds of its own. While the
// defaults stand in, Save and the close's Yes offer my.coc's place alone, and write nothing without
// the player's yes: the registry goes on naming the refused file, so the next start tells its
// refusal again. A copy of my.coc that the disk cannot hold (the file-size limit stands in for a
// full disk) stops the save, leaves nothing and says why; the copy made once there is room is named.
TEST(GUIFrameMainFileReports, WhileTheDefaultsStandInNoOtherFileOfThePlayersIsWritten)
{
    const struct {
        const char* name;
        bool atStart;
        const char* registryNamesUntilSaved;
    } cases[] = {{"refused at start", true, "my.coc"}, {"refused by Load", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        const RefusedSettingsFile players(world.app, "my.coc");
        const std::filesystem::path& file = players.file;
        const std::filesystem::path older = file.parent_path() / "default.coc";
        Ravelin::SCOCSettings olderSettings = world.app.settings;
        olderSettings.match.bothGoldAndElixirMatch = 283517;
        const std::string olderBytes = Ravelin::BuildSettingsFile(olderSettings);
        WriteBytes(older, olderBytes);
        const auto bothKept = [&] {
            EXPECT_TRUE(ReadBytes(file) == players.bytes) << "my.coc was written over";
            EXPECT_TRUE(ReadBytes(older) == olderBytes) << "default.coc was written over";
        };
        const auto registryNames = [] {
            std::string saved;
            Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).QueryValue("SaveFile", saved);
            return saved;
        };
        auto* window = WindowAfterRefusal(world, players, c.atStart);
        wxRibbonToolBarEvent press;
        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings (my.coc was refused)*");

        wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceRefusedQuestion(file, wxID_NO));
        wxTEST_DIALOG(window->Close(), SaveQuestion(wxID_YES), ReplaceRefusedQuestion(file, wxID_NO));
        EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window)) << "the settings would be lost";
        bothKept();
        EXPECT_EQ(registryNames(), c.registryNamesUntilSaved);

        const std::filesystem::path kept = file.string() + ".refused";
        const std::string notKept = file.string() + " was refused when it was loaded and cannot be kept as " +
                                    kept.string() + " (cannot write " + kept.string() +
                                    ": File too large): it is not written over.";
        {
            FileSizeLimit fullDisk(players.bytes.size() / 2);
            Tamsel::ScopedLogCapture log;
            wxTEST_DIALOG(window->OnRibbonToolSave(press), ReplaceRefusedQuestion(file, wxID_YES),
                          ErrorBox("Write file failed!\n" + notKept));
            EXPECT_TRUE(log.Contains(notKept));
        }
        bothKept();
        EXPECT_EQ(NamesIn(file.parent_path()), (std::set<std::string>{"data", "default.coc", "my.coc"}));
        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings (my.coc was refused)*");

        wxTEST_DIALOG(window->Close(), SaveQuestion(wxID_YES), ReplaceRefusedQuestion(file, wxID_YES),
                      GuiTest::Hint((file.string() + " was refused when it was loaded: what it held is kept in " +
                                     kept.string() + ".")
                                        .c_str()));
        EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(window));
        EXPECT_TRUE(ReadBytes(kept) == players.bytes) << "my.coc's bytes are not kept whole";
        EXPECT_TRUE(ReadBytes(older) == olderBytes) << "default.coc was written over";
        EXPECT_EQ(std::filesystem::absolute(registryNames()), file);
        GuiTest::Flush();
    }
}

// A save that fails says, below its first line, which file and why, and the log says the same: the
// temporary file that a read-only folder refuses (Save), a disk that fills up (the close's Yes; the
// file-size limit stands in for a full disk). The file keeps its bytes, nothing is left beside it,
// and the window keeps the changes.
TEST(GUIFrameMainFileReports, AFailedSaveNamesTheFileAndWhy)
{
    const struct {
        const char* name;
        bool readOnlyFolder;
        // The reason is the step, the settings file's name and this (a temporary file's number left out).
        const char* step;
        const char* afterTheFile;
    } cases[] = {
        {"a read-only folder, Save", true, "cannot create ", ".tmp: Permission denied"},
        {"a full disk, the close's Yes", false, "cannot write ", ": File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        const TempFolder folder;
        const std::string file = (std::filesystem::canonical(folder.Path()) / "my.coc").string();
        ASSERT_TRUE(world.app.SaveUserSettings(Wide(file)));
        const std::string bytes = ReadBytes(file);
        world.app.settings.randomWaitSeconds = 7;
        world.app.settingsModified = true;
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        Tamsel::ScopedLogCapture log;

        std::string shown;
        const auto failureBox = GuiTest::AnswerDialog<wxMessageDialog>([&](wxMessageDialog& box) {
            shown = box.GetMessage().utf8_string();
            EXPECT_EQ(box.GetCaption(), "Error");
            EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
            return wxID_OK;
        });
        if (c.readOnlyFolder) {
            std::filesystem::permissions(folder.Path(), std::filesystem::perms(0555));
            ScopedPermissionChecks asAPlayer;
            wxRibbonToolBarEvent press;
            wxTEST_DIALOG(window->OnRibbonToolSave(press), failureBox);
        } else {
            FileSizeLimit fullDisk(bytes.size() / 2);
            wxTEST_DIALOG(window->Close(), SaveQuestion(wxID_YES), failureBox);
        }

        const std::string reason = c.step + file + c.afterTheFile;
        const std::regex temporaryNumber(R"(\.tmp[0-9]+)");
        EXPECT_EQ(std::regex_replace(shown, temporaryNumber, ".tmp"), "Write file failed!\n" + file + "\n" + reason);
        bool logged = false;
        for (const auto& line : log.Lines())
            logged = logged ||
                     std::regex_replace(line.message, temporaryNumber, ".tmp") == "Write file failed: " + file + ": " + reason;
        EXPECT_TRUE(logged) << "the log does not say which file and why";
        EXPECT_TRUE(ReadBytes(file) == bytes) << "my.coc was written over";
        EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"my.coc"});
        EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window.get())) << "the settings would be lost";
        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - my.coc*");
    }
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
