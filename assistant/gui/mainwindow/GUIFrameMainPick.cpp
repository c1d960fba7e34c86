#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/PlayerWindowCalls.h"
#include "assistant/gui/mainwindow/SettingsBinding.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "platform/window/WindowApi.h"
#include "platform/window/WindowCallLimit.h"

#include <mutex>
#include <optional>

namespace {

// The emulator needs this long to come up after it was shown or restored.
constexpr std::uint32_t kShowWaitMs = 300;

// A building lies inside the game's 800 x 666 screen, off its edge rows.
constexpr std::int32_t kLowestCoordinate = 1;
constexpr std::int32_t kHighestX = 799;
constexpr std::int32_t kHighestY = 665;

// The key in the settings' picked positions of a Pick button; none for any other window.
std::optional<std::int32_t> PickKeyOf(int buttonId)
{
    if (buttonId >= ID_BUTTON_BOOST_PICK_FIRST && buttonId <= ID_BUTTON_BOOST_PICK_LAST)
        return buttonId - ID_BUTTON_BOOST_PICK_FIRST;
    constexpr std::int32_t kFirstUpgradeKey = ID_BUTTON_BOOST_PICK_LAST - ID_BUTTON_BOOST_PICK_FIRST + 1;
    if (buttonId >= ID_BUTTON_UPGRADE_PICK_FIRST && buttonId <= ID_BUTTON_UPGRADE_PICK_LAST)
        return buttonId - ID_BUTTON_UPGRADE_PICK_FIRST + kFirstUpgradeKey;
    return std::nullopt;
}

} // namespace

void GUIFrameMain::OnButtonClickPick(wxCommandEvent& event)
{
    const std::optional<std::int32_t> key = PickKeyOf(event.GetId());
    if (!key)
        return;
    if (!_BringEmulatorUpForPick())
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        const auto picked = app.settings.pickBuildings.find(*key);
        if (picked == app.settings.pickBuildings.end() || picked->second.x == 0) {
            _BeginPick(event.GetId());
            return;
        }
        // A second click on a picked building forgets its place.
        picked->second = {};
        PickButtons(*this, *this)[static_cast<std::size_t>(*key)]->SetLabel(_("Pick"));
        app.settingsModified = true;
    }
    UpdateTitle();
}

bool GUIFrameMain::_BringEmulatorUpForPick()
{
    const Platform::ScopedWindowCallLimit windowCalls(kPlayerWindowCallsLimit);
    HWND window = Robot::getSingleton().FindBSWindow();
    const bool exists = window && Platform::IsWindow(window);
    // A call that got no answer leaves the others undone: the window stays as it is.
    if (exists && !Platform::IsWindowVisible(window) && !windowCalls.Unanswered()) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "hWndBS is not visible");
        Platform::ShowWindow(window, Platform::SW_SHOWNORMAL);
        if (!windowCalls.Unanswered())
            Tamsel::SleepMilliseconds(kShowWaitMs);
    }
    if (exists && Platform::IsIconic(window)) {
        Platform::ShowWindow(window, Platform::SW_RESTORE);
        if (!windowCalls.Unanswered())
            Tamsel::SleepMilliseconds(kShowWaitMs);
    }
    if (exists && !windowCalls.Unanswered())
        return true;
    Robot::SayWindowFailure(windowCalls.Unanswered() ? Platform::ERROR_TIMEOUT : Platform::ERROR_INVALID_WINDOW_HANDLE,
                            "Pick again once it does.");
    return false;
}

void GUIFrameMain::OnLeftButtonDown(wxMouseEvent& event)
{
    if (!picking)
        return;
    const int buttonId = pickingId;
    _EndPick();
    const wxPoint onScreen = ClientToScreen(event.GetPosition());
    Platform::POINT point{onScreen.x, onScreen.y};
    const Platform::ScopedWindowCallLimit windowCalls(kPlayerWindowCallsLimit);
    if (!Robot::getSingleton().ScreenToBSClient(point)) {
        if (windowCalls.Unanswered())
            Robot::SayWindowFailure(Platform::ERROR_TIMEOUT, "the click is not taken. Pick again once it does.");
        return;
    }
    if (point.x < kLowestCoordinate || point.x > kHighestX || point.y < kLowestCoordinate || point.y > kHighestY) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Please click a building in BlueStacks window!");
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "You click: (" << point.x << ", " << point.y << ") in BlueStacks");
    const std::optional<std::int32_t> key = PickKeyOf(buttonId);
    if (!key)
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        PickButtons(*this, *this)[static_cast<std::size_t>(*key)]->SetLabel(
            wxString::Format("(%d, %d)", point.x, point.y));
        app.settings.pickBuildings[*key] = {point.x, point.y};
        app.settingsModified = true;
    }
    UpdateTitle();
}

void GUIFrameMain::_BeginPick(int buttonId)
{
    pickingId = buttonId;
    if (picking)
        return;
    picking = true;
    // The toolkit insists that whoever captures the mouse hears when it loses it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GUIFrameMain::_OnPickCaptureLost, this);
    CaptureMouse();
}

void GUIFrameMain::_EndPick()
{
    picking = false;
    if (HasCapture())
        ReleaseMouse();
    Unbind(wxEVT_MOUSE_CAPTURE_LOST, &GUIFrameMain::_OnPickCaptureLost, this);
}

void GUIFrameMain::_OnPickCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse (the desktop does so freely): the click to come will not reach
    // the main window, so the pick is over without a place.
    picking = false;
    Unbind(wxEVT_MOUSE_CAPTURE_LOST, &GUIFrameMain::_OnPickCaptureLost, this);
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Pick cancelled: another window took the mouse. Click Pick again.");
}
