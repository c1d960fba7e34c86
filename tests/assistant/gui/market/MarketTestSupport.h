#pragma once

// Support for the market window's tests: the window with its controls open to the test, the
// application's services and a robot whose game session is a recorder, and the expectations of
// message boxes and of the market's dialogs.

#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"

#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/ExpectBox.h"

#include <wx/testing.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MarketTest {

// 1 Jan 2015 00:00:00 UTC in 100 ns units since 15 Oct 1582.
constexpr std::int64_t kNewYear2015 = 0x01E49149'20FC4000LL;

class MarketProbe : public GUIFrameMarket {
public:
    MarketProbe() : GUIFrameMarket(nullptr) {}
    using FrameMarket::_listBillboard;
    using FrameMarket::_listInventory;
    using FrameMarket::_listMarket;
    using FrameMarket::m_buttonAcquire;
    using FrameMarket::m_buttonDownload;
    using FrameMarket::m_buttonLike;
    using FrameMarket::m_buttonList;
    using FrameMarket::m_buttonRemove;
    using FrameMarket::m_buttonUpload;
    using FrameMarket::m_buttonUploadBillboard;
    using FrameMarket::m_choiceTownHall;
};

// The setting ids of the list's items, top to bottom, and the item of an id (-1: none).
std::vector<std::int32_t> Ids(wxListCtrl* list);
long ItemOf(wxListCtrl* list, std::int32_t id);

using GuiTest::AnswerDialog;

using Bytes = std::vector<std::uint8_t>;

// The whole frame a builder made, or the recorder took.
Bytes FrameBytes(const Tamsel::PacketPtr& packet);

struct MarketWorld {
    MarketWorld();

    // The frames sent since the last call.
    std::vector<Bytes> TakeSent();

    ApplicationServices app;
    std::vector<Bytes> sent;
    // False: the session went away, nothing can be sent.
    bool sessionOpen = true;
    Robot robot;
};

using GuiTest::ExpectBox;

ExpectBox ExpectQuestion(const wxString& message, int answer);
ExpectBox ExpectError(const wxString& message);
ExpectBox ExpectHint(const wxString& message);

// A press of the button, as its click sends it.
void Click(wxWindow* button);

} // namespace MarketTest
