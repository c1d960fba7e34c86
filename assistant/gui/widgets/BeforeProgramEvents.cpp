#include "assistant/gui/widgets/BeforeProgramEvents.h"

#include <wx/event.h>

#include <algorithm>
#include <utility>

namespace {

// What the toolkit sends on its own as windows are shown, laid out, drawn, hovered over and focused,
// and the idle time between.
bool SentByTheToolkitAlone(wxEventType type)
{
    // The event types are run-time values: no switch.
    const wxEventType toolkitOnly[] = {
        wxEVT_PAINT,        wxEVT_ERASE_BACKGROUND, wxEVT_NC_PAINT,     wxEVT_SIZE,
        wxEVT_MOVE,         wxEVT_SHOW,             wxEVT_IDLE,         wxEVT_UPDATE_UI,
        wxEVT_SET_CURSOR,   wxEVT_MOTION,           wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
        wxEVT_SET_FOCUS,    wxEVT_KILL_FOCUS,       wxEVT_CHILD_FOCUS,  wxEVT_ACTIVATE,
        wxEVT_ACTIVATE_APP, wxEVT_CREATE,           wxEVT_SYS_COLOUR_CHANGED, wxEVT_DPI_CHANGED,
        wxEVT_DISPLAY_CHANGED,
    };
    return std::find(std::begin(toolkitOnly), std::end(toolkitOnly), type) != std::end(toolkitOnly);
}

} // namespace

BeforeProgramEvents::BeforeProgramEvents(std::function<void()> first) : m_first(std::move(first))
{
    wxEvtHandler::AddFilter(this);
}

BeforeProgramEvents::~BeforeProgramEvents()
{
    wxEvtHandler::RemoveFilter(this);
}

int BeforeProgramEvents::FilterEvent(wxEvent& event)
{
    if (!SentByTheToolkitAlone(event.GetEventType()))
        m_first();
    return Event_Skip;
}
