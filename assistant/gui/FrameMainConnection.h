#pragma once

#include <wx/event.h>

#include <vector>

// One row of the main window's event wiring. Rows are written as tables by the page files and
// connected in order at the end of the frame's constructor; the destructor disconnects the same
// rows before any window goes away, so no handler runs on a half-destroyed frame.
struct FrameMainConnection {
    // The control whose events are caught; nullptr catches them on the frame itself.
    wxEvtHandler* control = nullptr;
    // For rows on the frame: the window id to match (wxID_ANY for any window).
    wxWindowID id = wxID_ANY;
    wxEventType type = wxEVT_NULL;
    // Called through the frame's virtual slot, so the subclass's override is what runs.
    wxObjectEventFunction handler = nullptr;
};

using FrameMainConnections = std::vector<FrameMainConnection>;

inline FrameMainConnection OnFrame(wxEventType type, wxObjectEventFunction handler,
                                   wxWindowID id = wxID_ANY)
{
    return {nullptr, id, type, handler};
}

inline FrameMainConnection OnControl(wxEvtHandler* control, wxEventType type,
                                     wxObjectEventFunction handler)
{
    return {control, wxID_ANY, type, handler};
}
