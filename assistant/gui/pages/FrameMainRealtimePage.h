#pragma once

#include "assistant/gui/pages/wxImageShower.h"

#include <wx/listctrl.h>
#include <wx/panel.h>

// Window id of the live view.
constexpr int ID_IMAGE_SHOWER_REALTIME = 1048;

// The Realtime page: the live view of the emulator's screen above the log list. It edits no
// settings.
struct FrameMainRealtimePage {
    wxPanel* m_panelRealtime = nullptr;
    wxImageShower* m_imageShowerRealtime = nullptr;
    wxListCtrl* m_listLog = nullptr;
};
