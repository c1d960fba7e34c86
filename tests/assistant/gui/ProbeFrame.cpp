#include "tests/assistant/gui/ProbeFrame.h"

ProbeFrame::ProbeFrame()
    : FrameMain(nullptr, wxID_ANY, _("COC Quillfern"), wxDefaultPosition, wxSize(586, 726),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
}
