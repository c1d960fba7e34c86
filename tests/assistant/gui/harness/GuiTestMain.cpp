// main of a GUI test binary: a minimal wxApp around GoogleTest (see harness/GuiTest.h).

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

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

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "GUI tests: the toolkit could not start (no display?)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    UnexpectedModalHook modalHook;
    modalHook.Register();

    std::filesystem::current_path(QUILLFERN_GUI_TEST_SOURCE_DIR);
    const int result = RUN_ALL_TESTS();

    modalHook.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
