#include "tests/assistant/gui/market/MarketTestSupport.h"

#include "tests/assistant/gui/harness/GuiTest.h"

#include <gtest/gtest.h>

namespace MarketTest {

std::vector<std::int32_t> Ids(wxListCtrl* list)
{
    std::vector<std::int32_t> ids;
    for (long item = 0; item < list->GetItemCount(); ++item)
        ids.push_back(static_cast<std::int32_t>(static_cast<long>(list->GetItemData(item))));
    return ids;
}

long ItemOf(wxListCtrl* list, std::int32_t id)
{
    return list->FindItem(-1, static_cast<wxUIntPtr>(static_cast<long>(id)));
}

Bytes FrameBytes(const Tamsel::PacketPtr& packet)
{
    return Bytes(packet->GetBuffer(), packet->GetBuffer() + packet->GetSize());
}

namespace {

SRobotSetup RecordingSetup(MarketWorld& world)
{
    SRobotSetup setup;
    setup.startThread = false;
    setup.sendToGameServer = [&world](const Tamsel::PacketPtr& packet) {
        if (!world.sessionOpen)
            return false;
        world.sent.push_back(FrameBytes(packet));
        return true;
    };
    return setup;
}

} // namespace

MarketWorld::MarketWorld() : robot(RecordingSetup(*this))
{
    app.ResetSettings();
    app.settingsModified = false;
    robot.serverState = 3;
}

std::vector<Bytes> MarketWorld::TakeSent()
{
    return std::exchange(sent, {});
}

ExpectBox ExpectQuestion(const wxString& message, int answer)
{
    return ExpectBox("Question", message, wxYES_NO, wxICON_QUESTION, answer);
}

ExpectBox ExpectError(const wxString& message)
{
    return ExpectBox("Error", message, wxOK, wxICON_ERROR, wxID_OK);
}

ExpectBox ExpectHint(const wxString& message)
{
    return ExpectBox("Hint", message, wxOK, wxICON_INFORMATION, wxID_OK);
}

void Click(wxWindow* button)
{
    GuiTest::RaiseFrom(button, wxEVT_BUTTON);
}

} // namespace MarketTest
