#pragma once

// Support for GUI tests: the binary's main (GuiTestMain.cpp) starts a minimal wxApp, sends the
// toolkit's log to stderr instead of dialogs, turns every toolkit assertion into a test failure
// and fails any modal dialog a test did not announce with wxTEST_DIALOG (wx/testing.h). Tests run
// with the project's source folder as working directory, so "data/..." paths resolve.

#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>

class wxApp;
class wxBookCtrlBase;

namespace GuiTest {

// The whole of a GUI test binary's main: starts the toolkit with the application object (and its
// OnInit, when asked; a binary that tests an application's start-up calls it itself), runs every
// test under the rules above, and ends the toolkit.
int RunAllTests(int argc, char** argv, wxApp* app, bool callOnInit);

// Handles every pending event, idle processing and deferred deletion, a few rounds.
void Flush();

// Raises the event the way the control itself would and lets it travel up to its parents. A data
// view gets a data view event; every other control a command event with its own id.
void RaiseFrom(wxWindow* control, wxEventType type);

// Shows the window's top-level parent, brings it up to date and saves what the window shows as
// a PNG file in the screenshot folder. Returns the file written, or an empty path on failure.
std::filesystem::path SaveWindowPng(wxWindow* window, const wxString& name);

// Brings every notebook page that holds the window to the front, nested notebooks included.
void ShowPageOf(wxWindow* window);

// Opens each page of the notebook once, as a player looking through them does, so that the pages
// built when first opened have their controls; then the page that was in front is again.
void OpenEveryPage(wxBookCtrlBase& notebook);

// A test's main window: each page opened once, or every page as the constructor left it.
enum class Pages { EachOpened, AsBuilt };

// Owns a top-level window and destroys it the way the toolkit does: Destroy, then the deferred
// deletion.
struct DestroyWindow {
    void operator()(wxWindow* window) const;
};
template <typename Window>
using WindowPtr = std::unique_ptr<Window, DestroyWindow>;

// Modal dialogs that no test announced show as they do for the player, each in its own loop, for
// the lifetime of the object: for a test of what ends them.
class ScopedModalDialogsShown {
public:
    ScopedModalDialogsShown();
    ~ScopedModalDialogsShown();
    ScopedModalDialogsShown(const ScopedModalDialogsShown&) = delete;
    ScopedModalDialogsShown& operator=(const ScopedModalDialogsShown&) = delete;
};

// Where the screenshots of a run go.
std::filesystem::path ScreenshotFolder();

// Moves the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace GuiTest
