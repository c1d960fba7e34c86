#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/PlayerWindowCalls.h"
#include "assistant/gui/widgets/HintBox.h"
#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"
#include "platform/registry/RegKey.h"
#include "platform/window/WindowApi.h"
#include "platform/window/WindowCallLimit.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

// Newer emulators that do not render with OpenGL stop drawing while hidden: their window is moved
// out of sight instead.
constexpr std::int32_t kOutOfSightX = -795;
constexpr std::int32_t kOutOfSightY = -670;
const wxPoint kFirstPlaceOnScreen{50, 20};

constexpr std::int32_t kRestartTimeoutMs = 3000;

constexpr const char* kRenderModeKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\Config";
constexpr const char* kRenderModeValue = "GlRenderMode";
constexpr std::uint32_t kRenderModeOpenGL = 1;
constexpr std::uint32_t kRenderModeDirectX = 2;

struct SFrameBufferSize {
    std::int32_t width;
    std::int32_t height;
};

SFrameBufferSize FrameBufferSizeOf(int buttonId)
{
    switch (buttonId) {
    case ID_BUTTON_1024X640: return {1024, 640};
    case ID_BUTTON_1024X768: return {1024, 768};
    case ID_BUTTON_1280X800: return {1280, 800};
    case ID_BUTTON_1280X1024: return {1280, 1024};
    default: return {800, 666}; // the size the robot's templates are made for
    }
}

// Out of sight is left of the screen or above it, where Show/Hide moves the window.
bool IsInSight(const Platform::RECT& rect)
{
    return rect.left >= 0 && rect.top >= 0;
}

// Looks again at the emulator's window told to move out of sight or back, which did not answer in
// time, and says where it is; false when it did not answer again.
bool SayWhereTheMoveWent(HWND window, bool movingOut)
{
    Platform::RECT rect;
    if (!Platform::GetWindowRect(window, &rect))
        return Platform::GetLastError() != Platform::ERROR_TIMEOUT;
    const bool inSight = IsInSight(rect);
    const char* found = inSight != movingOut
                            ? (movingOut ? "was moved out of sight after all." : "was moved back into sight after all.")
                            : (inSight ? "stays in sight." : "stays out of sight.");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "The BlueStacks window " << found);
    return true;
}

} // namespace

void GUIFrameMain::OnRibbonToolShowHideBS(wxRibbonToolBarEvent&)
{
    BSManager& emulator = BSManager::getSingleton();
    if (!emulator.versionKnown)
        return;
    const Platform::ScopedWindowCallLimit windowCalls(kPlayerWindowCallsLimit);
    if (!emulator.IsVersionGreaterThan(0, 9, 1, 0) || emulator.glRenderModeOne) {
        Robot::getSingleton().ToggleShowBS();
        return;
    }
    const bool moveAsked = _MoveEmulatorInOrOutOfSight(emulator.FindBSMainWindow());
    if (windowCalls.Unanswered() && !moveAsked)
        Robot::SayWindowFailure(Platform::ERROR_TIMEOUT, "it is not moved.");
}

bool GUIFrameMain::_MoveEmulatorInOrOutOfSight(HWND window)
{
    Platform::RECT rect;
    if (!window || !Platform::GetWindowRect(window, &rect))
        return false;
    const bool movingOut = IsInSight(rect);
    wxPoint place{kOutOfSightX, kOutOfSightY};
    if (movingOut)
        emulatorPlaceOnScreen = {rect.left, rect.top};
    else
        place = emulatorPlaceOnScreen.x > -1 && emulatorPlaceOnScreen.y > -1 ? emulatorPlaceOnScreen
                                                                             : kFirstPlaceOnScreen;
    if (Platform::MoveWindow(window, place.x, place.y, rect.Width(), rect.Height(), false)) {
        if (!movingOut)
            Platform::SetForegroundWindow(window);
    } else if (Platform::GetLastError() == Platform::ERROR_TIMEOUT) {
        Robot::SayWindowFailure(Platform::ERROR_TIMEOUT,
                                movingOut ? "it may yet be moved out of sight." : "it may yet be moved back into sight.");
        Robot::getSingleton().LookAgainAtWindow([window, movingOut] { return SayWhereTheMoveWent(window, movingOut); });
    }
    return true;
}

void GUIFrameMain::OnButtonClickRestartBS(wxCommandEvent&)
{
    if (m_textInstalledPath->GetValue().empty())
        return;
    // The quit waits for the emulator, which may hang: the main window does not.
    Robot::getSingleton().RestartBSInBackground(false, kRestartTimeoutMs);
}

void GUIFrameMain::OnButtonClickBackendPatch(wxCommandEvent& event)
{
    const bool patch = event.GetId() == ID_BUTTON_BACKEND_PATCH;
    if (!patch && event.GetId() != ID_BUTTON_BACKEND_UNPATCH)
        return;
    Platform::RegKey key(Platform::HKEY_LOCAL_MACHINE, kRenderModeKey);
    if (!key.Exists()) {
        wxMessageBox(_("Failed! Maybe BlueStacks installed error."), _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    if (!key.HasValue(kRenderModeValue))
        return;
    const std::uint32_t wanted = patch ? kRenderModeOpenGL : kRenderModeDirectX;
    std::uint32_t current = 0;
    if (key.QueryValue(kRenderModeValue, current) && current == wanted) {
        ShowHint(this, patch ? _("Already Patched or need NOT patch!") : _("Already UnPatched!"));
        return;
    }
    if (!key.SetValue(kRenderModeValue, wanted)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR,
                   "Can not write " << kRenderModeValue << " " << wanted << " of BlueStacks.");
        wxMessageBox(_("Failed! Maybe BlueStacks installed error."), _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    ShowHint(this, patch ? _("Patched OK! Need restart BlueStacks.") : _("UnPatched OK! Need restart BlueStacks."));
    BSManager::getSingleton().glRenderModeOne = patch;
    wxCommandEvent none;
    OnButtonClickRestartBS(none);
}

void GUIFrameMain::OnButtonClickResolution(wxCommandEvent& event)
{
    BSManager& emulator = BSManager::getSingleton();
    if (!emulator.versionKnown) {
        wxMessageBox(_("BlueStacks is NOT found!"), _("Warning"), wxOK | wxICON_ERROR, this);
        return;
    }
    const SFrameBufferSize size = FrameBufferSizeOf(event.GetId());
    if (!emulator.SetFrameBufferSize(size.width, size.height))
        return;
    if (wxMessageBox(_("Need restart BlueStacks, restart it?"), _("Question"), wxYES_NO | wxICON_INFORMATION, this) ==
        wxYES) {
        wxCommandEvent none;
        OnButtonClickRestartBS(none);
    }
}

void GUIFrameMain::OnButtonClickInstallApk(wxCommandEvent&)
{
    BSManager& emulator = BSManager::getSingleton();
    if (!emulator.versionKnown) {
        ShowHint(this, _("You need install BlueStacks first!"));
        return;
    }
    const Tamsel::WString apk = ChooseFile(_("Browse APK file"), _("*.apk"), wxFD_OPEN);
    if (!apk.empty())
        emulator.InstallApk(apk);
}
