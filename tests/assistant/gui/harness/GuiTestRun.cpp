// The body of a GUI test binary's main (see harness/GuiTest.h).

#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/common/SkippedTests.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// wxWidgets asserts on programming errors (inconsistent sizer flags and the like): each one is a
// failure of the running test, not a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wxWidgets assertion in " << function.utf8_str() << ": " << condition.utf8_str()
        << (message.empty() ? "" : " - ") << message.utf8_str();
}

// A dialog that a test did not expect through wxTEST_DIALOG would wait for a click that never
// comes; it fails the test and is answered with Cancel instead. Hooks registered later (those of
// wxTEST_DIALOG) are asked first.
class UnexpectedModalHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

UnexpectedModalHook* g_unexpectedModalHook = nullptr;

} // namespace

namespace GuiTest {

int RunAllTests(int argc, char** argv, wxApp* app, bool callOnInit)
{
    testing::InitGoogleTest(&argc, argv);

    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv) || (callOnInit && !wxTheApp->CallOnInit())) {
        std::fprintf(stderr, "GUI tests: the toolkit could not start (no display?)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    UnexpectedModalHook modalHook;
    modalHook.Register();
    g_unexpectedModalHook = &modalHook;

    std::filesystem::current_path(QUILLFERN_GUI_TEST_SOURCE_DIR);
    const int result = TestRunExitCode(RUN_ALL_TESTS());

    modalHook.Unregister();
    g_unexpectedModalHook = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

ScopedModalDialogsShown::ScopedModalDialogsShown()
{
    g_unexpectedModalHook->Unregister();
}

ScopedModalDialogsShown::~ScopedModalDialogsShown()
{
    g_unexpectedModalHook->Register();
}

} // namespace GuiTest
