#pragma once

#include <wx/panel.h>

// The Training page: the army per barracks and spell factory, the match force and the boosting.
struct FrameMainTrainingPage {
    wxPanel* m_panelTraining = nullptr;
};
