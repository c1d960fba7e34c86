#include "assistant/gui/windows/GUIFrameHelp.h"
#include "engine/log/Logging.h"
#include "engine/text/StringUtil.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <algorithm>
#include <filesystem>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

ExpectBox QuitQuestion(int answer)
{
    return ExpectBox("Question", "Robot is still working, quit program?", wxYES_NO, wxICON_INFORMATION, answer);
}

Tamsel::WString Wide(const std::string& text)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(Tamsel::String(text.c_str()), wide);
    return wide;
}

} // namespace

// Whether the window goes, for every way through the close's two questions.
TEST(CloseCommand, CloseMatrix)
{
    enum ESave { eNotAsked, eSaved, eWriteFails, eDialogCancelled };
    struct Case {
        const char* name;
        bool started;
        bool modified;
        int quitAnswer;  // 0: not asked
        int saveAnswer;  // 0: not asked
        ESave save;
        bool destroyed;
    };
    const Case cases[] = {
        {"idle and saved", false, false, 0, 0, eNotAsked, true},
        {"working, stay", true, false, wxID_NO, 0, eNotAsked, false},
        {"working, quit", true, false, wxID_YES, 0, eNotAsked, true},
        {"modified, do not save", false, true, 0, wxID_NO, eNotAsked, true},
        {"modified, cancel", false, true, 0, wxID_CANCEL, eNotAsked, false},
        {"modified, saved", false, true, 0, wxID_YES, eSaved, true},
        {"modified, the write fails", false, true, 0, wxID_YES, eWriteFails, false},
        {"modified, the file dialog cancelled", false, true, 0, wxID_YES, eDialogCancelled, false},
        {"working and modified, saved", true, true, wxID_YES, wxID_YES, eSaved, true},
        {"working and modified, cancel", true, true, wxID_YES, wxID_CANCEL, eNotAsked, false},
        {"working and modified, stay", true, true, wxID_NO, 0, eNotAsked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MainWindowWorld world;
        auto* window = new RobotCommandsProbe(nullptr);
        GUIFrameHelp::Open();
        world.robot.thinking = c.started;
        world.app.settingsModified = c.modified;
        world.app.settingsPathChosen = c.save != eDialogCancelled;
        // The settings in use are the file's: Save writes it without a question.
        world.app.settingsFromFile = true;
        world.app.settingsPath = Wide(c.save == eWriteFails ? "/dev/full" : folder / "x.coc");
        if (c.save == eDialogCancelled)
            window->fileAnswers = {Tamsel::WString()};

        std::vector<ExpectBox> boxes;
        if (c.quitAnswer)
            boxes.push_back(QuitQuestion(c.quitAnswer));
        if (c.saveAnswer)
            boxes.emplace_back("Save setting?", "Setting has been modified, save it?", wxYES_NO | wxCANCEL,
                               wxICON_INFORMATION, c.saveAnswer);
        if (c.save == eWriteFails)
            boxes.push_back(Refusal("Error", "Write file failed!\n/dev/full\ncannot write /dev/full: No space left on device"));
        WithBoxes(boxes, [&] { window->Close(); });

        EXPECT_EQ(wxTheApp->IsScheduledForDestruction(window), c.destroyed);
        EXPECT_EQ(window->closing.load(), c.destroyed);
        EXPECT_EQ(g_frameHelp == nullptr, c.destroyed) << "the help window goes with the main window";
        EXPECT_EQ(std::filesystem::exists(folder / "x.coc"), c.save == eSaved);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "after the close");
        const auto shown = ShownLines(*window);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "after the close"), c.destroyed ? 0 : 1)
            << "a closing window shows no more lines";
        if (!c.destroyed)
            window->Destroy();
        if (g_frameHelp)
            g_frameHelp->Destroy();
        GuiTest::Flush();
        EXPECT_EQ(g_frameHelp, nullptr);
    }
}

// The close from the tray's menu cannot be vetoed; a "stay" answer still keeps the window.
TEST(CloseCommand, AForcedCloseStillAsks)
{
    MainWindowWorld world;
    world.app.settingsModified = false;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    world.robot.thinking = true;
    wxTEST_DIALOG(window->Close(true), QuitQuestion(wxID_NO));
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&*window));
    world.robot.thinking = false;
}
