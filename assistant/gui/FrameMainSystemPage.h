#pragma once

#include <wx/panel.h>

// The System page: interface language, skin, emulator tools and resolutions, advanced timings
// and screenshots.
struct FrameMainSystemPage {
    wxPanel* m_panelSystem = nullptr;
};
