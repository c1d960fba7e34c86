#pragma once

#include <wx/event.h>

#include <vector>

// One row of the main window's event wiring. The rows are written down while the window is
// built and connected in order at the end of the frame's constructor (those of a page built when
// first opened, at the end of its building); the frame disconnects the same rows as soon as its
// destruction begins, so no handler runs on a window going away.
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

// Writes a control's rows down the moment the control is created, so the connection order is
// the creation order by construction. Nothing is connected here.
class FrameMainWiring {
public:
    // The handlers many controls share. Only the frame can name its handlers, so it hands these
    // to the pages that are built outside it.
    struct SharedHandlers {
        wxObjectEventFunction check;
        wxObjectEventFunction choice;
        wxObjectEventFunction text;
        wxObjectEventFunction pick;
        wxObjectEventFunction otherTroops;
    };

    FrameMainWiring(FrameMainConnections& rows, const SharedHandlers& shared)
        : m_rows(rows), m_shared(shared)
    {
    }

    // Records the control's event for the handler and hands the control back.
    template <typename Control>
    Control* On(Control* control, wxEventType type, wxObjectEventFunction handler) const
    {
        m_rows.push_back({control, wxID_ANY, type, handler});
        return control;
    }

    // Records an event caught on the frame itself, for one window id or for any.
    void OnFrame(wxEventType type, wxObjectEventFunction handler, wxWindowID id = wxID_ANY) const
    {
        m_rows.push_back({nullptr, id, type, handler});
    }

    // A value control of the settings pages, reported to the shared handler of its kind, and the
    // buttons that share a handler and are told apart by their window id.
    template <typename C> C* Check(C* c) const { return On(c, wxEVT_CHECKBOX, m_shared.check); }
    template <typename C> C* Choice(C* c) const { return On(c, wxEVT_CHOICE, m_shared.choice); }
    template <typename C> C* Text(C* c) const { return On(c, wxEVT_TEXT, m_shared.text); }
    template <typename C> C* Pick(C* c) const { return On(c, wxEVT_BUTTON, m_shared.pick); }
    template <typename C> C* OtherTroops(C* c) const
    {
        return On(c, wxEVT_BUTTON, m_shared.otherTroops);
    }

private:
    FrameMainConnections& m_rows;
    SharedHandlers m_shared;
};
