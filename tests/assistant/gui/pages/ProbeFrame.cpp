#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <gtest/gtest.h>

ProbeFrame::ProbeFrame(GuiTest::Pages pages)
    : FrameMain(nullptr, wxID_ANY, _("COC Quillfern"), wxDefaultPosition, wxSize(586, 726),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    if (pages == GuiTest::Pages::EachOpened)
        GuiTest::OpenEveryPage(*m_notebookMain);
    // Building the pages is the frame's own doing, not a call a test looks for.
    calls.clear();
}

void ExpectEachRouteReachesItsHandler(ProbeFrame& frame, const std::vector<Route>& routes)
{
    for (const auto& route : routes) {
        frame.calls.clear();
        GuiTest::RaiseFrom(route.control, route.type);
        if (frame.calls.size() != 1) {
            ADD_FAILURE() << route.handler << ": " << frame.calls.size() << " handler calls";
            continue;
        }
        EXPECT_EQ(frame.calls[0].handler, route.handler);
        EXPECT_EQ(frame.calls[0].id, route.control->GetId()) << route.handler;
    }
    frame.calls.clear();
}
