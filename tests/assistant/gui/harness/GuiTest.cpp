#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dcclient.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace GuiTest {

void Flush()
{
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

void RaiseFrom(wxWindow* control, wxEventType type)
{
    if (auto* view = dynamic_cast<wxDataViewCtrl*>(control)) {
        wxDataViewEvent event(type, view, wxDataViewItem());
        view->HandleWindowEvent(event);
        return;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->HandleWindowEvent(event);
}

void ShowPageOf(wxWindow* window)
{
    for (wxWindow* child = window; child && child->GetParent(); child = child->GetParent()) {
        if (auto* notebook = dynamic_cast<wxBookCtrlBase*>(child->GetParent())) {
            const int page = notebook->FindPage(child);
            if (page != wxNOT_FOUND && notebook->GetSelection() != page)
                notebook->SetSelection(page);
        }
    }
}

void OpenEveryPage(wxBookCtrlBase& notebook)
{
    const int shown = notebook.GetSelection();
    for (size_t page = 0; page < notebook.GetPageCount(); ++page)
        notebook.SetSelection(page);
    notebook.SetSelection(static_cast<size_t>(shown));
}

void DestroyWindow::operator()(wxWindow* window) const
{
    window->Destroy();
    Flush();
}

std::filesystem::path ScreenshotFolder()
{
    if (const char* folder = std::getenv("QUILLFERN_GUI_SCREENSHOTS"))
        return folder;
    return QUILLFERN_GUI_TEST_OUTPUT_DIR;
}

std::filesystem::path SaveWindowPng(wxWindow* window, const wxString& name)
{
    wxWindow* top = wxGetTopLevelParent(window);
    top->Show();
    top->Raise();
    top->Update();
    // Give the X server and the window manager-less Xvfb time to map and paint everything.
    for (int round = 0; round < 15; ++round) {
        Flush();
        wxMilliSleep(20);
    }
    window->Update();

    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    {
        wxClientDC source(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    const wxImage shot = bitmap.ConvertToImage();
    std::error_code error;
    std::filesystem::create_directories(ScreenshotFolder(), error);
    // The name's bytes are UTF-8 whatever locale the run is in: the locale's conversion turns a
    // name it cannot encode into an empty one, and every such picture into the same hidden ".png".
    const auto file = ScreenshotFolder() / (name.utf8_string() + ".png");
    if (!shot.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) {
        ADD_FAILURE() << "could not save " << file;
        return {};
    }
    return file;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

} // namespace GuiTest
