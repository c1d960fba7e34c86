#include "assistant/gui/dialogs/GUIDialogAccountStats.h"
#include "assistant/gui/dialogs/GUIDialogCombatDetails.h"
#include "assistant/gui/dialogs/GUIDialogLogin.h"
#include "assistant/gui/dialogs/GUIDialogModifyPassword.h"
#include "assistant/gui/dialogs/GUIDialogOtherTroops.h"
#include "assistant/gui/dialogs/GUIDialogRegister.h"
#include "assistant/gui/dialogs/GUIDialogTuneParameters.h"
#include "assistant/gui/dialogs/GUIDialogUpdateAccountInfo.h"
#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"
#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "assistant/gui/windows/GUIFrameHelp.h"
#include "tests/assistant/gui/dialogs/AccountTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"
#include "tests/assistant/gui/widgets/WindowChecks.h"

#include <gtest/gtest.h>

#include <functional>

// Every window and dialog of the program, as its caller builds it, opens whole inside the work
// area, whatever the display's size: the suite runs on displays down to 1024 x 768.
TEST(WindowPlacement, EveryWindowOpensInsideTheWorkArea)
{
    DialogTestWorld world;
    const AccountTest::ScratchRegistry registry;
    GuiTest::WindowPtr<ProbeFrame> mainWindow(new ProbeFrame);
    wxWindow* const parent = &*mainWindow;
    const std::function<wxTopLevelWindow*()> windows[] = {
        [] { return new ProbeFrame; },
        [] { return new GUIFrameMarket(nullptr); },
        [] { return new GUIFrameHelp; },
        [] { return new GUIFrameBulletin(nullptr); },
        [parent, &world] { return new GUIDialogCombatDetails(parent, world.robot); },
        [parent] { return new GUIDialogTuneParameters(parent); },
        [parent] { return new GUIDialogOtherTroops(parent, 0); },
        [parent] { return new GUIDialogLogin(parent); },
        [parent] { return new GUIDialogRegister(parent); },
        [parent] { return new GUIDialogModifyPassword(parent); },
        [parent] { return new GUIDialogUpdateAccountInfo(parent); },
        [parent] { return new GUIDialogAccountStats(parent); },
        [parent] { return new GUIDialogMarketUpload(parent); },
        [parent] { return new GUIDialogMarketBuyAcquire(parent); },
    };
    for (const auto& open : windows) {
        GuiTest::WindowPtr<wxTopLevelWindow> window(open());
        window->Show();
        GuiTest::Flush();
        EXPECT_TRUE(InsideWorkArea(*window));
    }
}
