// The start-up benchmark's peer: the least a program of the toolkit does to show a window.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class BareFrameApp : public wxApp {
public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, "bare frame"))->Show(true);
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(BareFrameApp);
