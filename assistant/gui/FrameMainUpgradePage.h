#pragma once

#include <wx/panel.h>

// The Upgrade page: reserves, walls, buildings and rearming.
struct FrameMainUpgradePage {
    wxPanel* m_panelUpgrade = nullptr;
};
