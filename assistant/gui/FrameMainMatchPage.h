#pragma once

#include <wx/panel.h>

// The Match/Combat page: its nested notebook with the For Resources, For Trophies and Combat
// sub-pages, and the page's own rows.
struct FrameMainMatchPage {
    wxPanel* m_panelMatchCombat = nullptr;
};
