#include "assistant/robot/Robot.h"

#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/log/Logging.h"
#include "platform/window/WindowApi.h"
#include "protocol/ProtocolUILogic_Client.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

using namespace Platform;

namespace {

// A spot of the village where a click selects nothing.
const cv::Point kBlankPoint(700, 470);
// Buttons of the village's top bar that a click must never reach while the village is shown.
const SRect kGuardedRects[] = {SRect(345, 10, 387, 47), SRect(510, 10, 548, 47)};
constexpr std::uint32_t kButtonGapMs = 3;
constexpr std::int32_t kShortestPauseMs = 100;
constexpr std::int32_t kRandomPauseLowMs = 40;
constexpr std::int32_t kRandomPauseHighMs = 89;
constexpr std::int32_t kBlankPauseMs = 500;
constexpr std::int32_t kAfterPressMs = 300;
constexpr std::int32_t kInputRetryMs = 30;
constexpr std::int32_t kDefaultRestartTimeoutMs = 3000;
// Where a window that was moved off screen comes back when the robot stops.
constexpr std::int32_t kReturnedWindowX = 50;
constexpr std::int32_t kReturnedWindowY = 20;
constexpr std::uint32_t kResizableStyle = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Zooming out: the Down key where the key mapping makes it zoom, else the wheel with Control.
constexpr std::int32_t kLeastZoomSteps = 3;
constexpr std::int32_t kKeyHoldMs = 150;
constexpr std::int32_t kKeyReleaseMs = 100;
constexpr std::int32_t kWheelTurns = 10;
constexpr std::uint32_t kWheelGapMs = 1;
constexpr std::int32_t kAroundZoomMs = 200;
constexpr std::int32_t kAfterZoomMs = 600;

// The zoom probe: the top row of a zoomed-out village is dark there.
constexpr int kZoomProbeFirstColumn = 300;
constexpr int kZoomProbeCount = 10;
constexpr int kDarkSum = 30;

// Restarting the game through the emulator's task list.
constexpr std::int32_t kRestartsBeforeEmulator = 3;
const cv::Point kTaskPressOffset(30, 20);
constexpr std::int32_t kTaskPressMs = 1000;
constexpr const char* kRestartingTheGame = "Restarting the game";

cv::Point Shifted(const cv::Point& point, int dx, int dy)
{
    return {point.x + dx, point.y + dy};
}

bool IsGuarded(const cv::Point& point)
{
    return std::any_of(std::begin(kGuardedRects), std::end(kGuardedRects),
                       [&point](const SRect& rect) { return rect.IsInside(point); });
}

LPARAM PointParam(const cv::Point& point)
{
    return MakePointLParam(point.x, point.y);
}

std::string InputText(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        return "Key " + std::to_string(wParam);
    if (message == WM_MOUSEWHEEL)
        return "Wheel turn";
    return "Tap at " + std::to_string(PointXOfLParam(lParam)) + "," + std::to_string(PointYOfLParam(lParam));
}

const char* FailureText(std::uint32_t error)
{
    return error == ERROR_TIMEOUT ? "the BlueStacks window does not answer" : "no BlueStacks window";
}

// After a window function failed: says what the window left undone when it did not answer; a
// window that is gone goes unsaid.
void SayIfUnanswered(std::string_view leftUndone)
{
    if (GetLastError() == ERROR_TIMEOUT)
        Robot::SayWindowFailure(ERROR_TIMEOUT, leftUndone);
}

} // namespace

void Robot::SayWindowFailure(std::uint32_t error, std::string_view leftUndone)
{
    if (error == ERROR_TIMEOUT)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "The BlueStacks window does not answer: " << leftUndone);
    else
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks window is not exist!");
}

HWND Robot::FindBSWindow()
{
    HWND window = bsWindow.load();
    if (window && !IsWindow(window)) {
        bsWindow.compare_exchange_strong(window, nullptr);
        window = nullptr;
    }
    if (!window) {
        window = m_setup.emulator ? m_setup.emulator->FindBSMainWindow() : nullptr;
        bsWindow = window;
    }
    if (!window)
        return nullptr;
    // A read that failed gives 0, which has nothing to take away: writing it back would wipe the
    // window's style.
    const auto style = static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE));
    if (style & kResizableStyle)
        SetWindowLongW(window, GWL_STYLE, static_cast<std::int32_t>(style & ~kResizableStyle));
    return window;
}

bool Robot::ScreenToBSClient(POINT& point)
{
    HWND window = FindBSWindow();
    RECT client;
    if (!window || !ScreenToClient(window, &point) || !GetClientRect(window, &client))
        return false;
    return point.x <= client.right && point.y <= client.bottom;
}

void Robot::Click(const cv::Point& point, std::int32_t count, std::int32_t pauseMs)
{
    if (currentState == eGameMain && IsGuarded(point))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        // A tap that does not go through is tried again within the pause that follows it.
        std::int32_t pause =
            pauseMs < kShortestPauseMs ? random.Between(kRandomPauseLowMs, kRandomPauseHighMs) : pauseMs;
        if (_DeliverInput(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(point), &pause)) {
            Tamsel::SleepMilliseconds(kButtonGapMs);
            _DeliverInput(WM_LBUTTONUP, 0, PointParam(point), &pause);
        }
        Wait(pause);
    }
}

void Robot::_PostClick(const cv::Point& point, bool leftButton)
{
    if (_DeliverInput(leftButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, leftButton ? MK_LBUTTON : MK_RBUTTON,
                      PointParam(point)))
        _DeliverInput(leftButton ? WM_LBUTTONUP : WM_RBUTTONUP, 0, PointParam(point));
}

bool Robot::_PostInput(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    lastInputMs = static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
    lastInputUnstarvedMs = Tamsel::UnstarvedMilliseconds();
    return PostMessageW(window, message, wParam, lParam);
}

bool Robot::_DeliverInput(std::uint32_t message, WPARAM wParam, LPARAM lParam, std::int32_t* retryMs)
{
    for (;;) {
        if (_PostInput(bsWindow.load(), message, wParam, lParam))
            break;
        const std::uint32_t error = GetLastError();
        if (!retryMs || *retryMs <= 0 || !Wait(kInputRetryMs)) {
            if (m_lostInputs++ == 0)
                TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
                           InputText(message, wParam, lParam)
                               << " not delivered: " << FailureText(error)
                               << ". Inputs lost after it are counted until one goes through.");
            return false;
        }
        *retryMs -= kInputRetryMs;
    }
    if (m_lostInputs > 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
                   "Input reaches the BlueStacks window again, " << m_lostInputs << " lost before.");
        m_lostInputs = 0;
    }
    return true;
}

void Robot::ClickBlank()
{
    Click(kBlankPoint, 1, kBlankPauseMs);
}

void Robot::Press(const cv::Point& point, std::int32_t durationMs)
{
    // The press that does not go through is tried again while it would have lasted; the release
    // while the pause after it lasts, so that the button is not left held.
    std::int32_t hold = durationMs;
    if (!_DeliverInput(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(point), &hold))
        return;
    Wait(hold);
    std::int32_t pause = kAfterPressMs;
    _DeliverInput(WM_LBUTTONUP, 0, PointParam(point), &pause);
    Wait(pause);
}

void Robot::ClickRect(const SRect& rect, std::int32_t count, std::int32_t pauseMs)
{
    Click(rect.Center(), count, pauseMs);
}

void Robot::PressRect(const SRect& rect, std::int32_t durationMs)
{
    Press(rect.Center(), durationMs);
}

void Robot::ToggleShowBS()
{
    constexpr std::string_view kNeitherShownNorHidden = "it is neither shown nor hidden.";
    SetLastError(0);
    HWND window = FindBSWindow();
    const std::optional<bool> visible = window ? WhenAnswered([window] { return IsWindowVisible(window); })
                                               : std::nullopt;
    if (!visible) {
        SayWindowFailure(GetLastError(), kNeitherShownNorHidden);
        return;
    }
    const bool show = !*visible;
    if (!WhenAnswered([window, show] { return ShowWindow(window, show ? SW_SHOWNORMAL : SW_HIDE); })) {
        if (GetLastError() == ERROR_TIMEOUT)
            _FollowUpShow(window, show, true);
        else
            SayWindowFailure(GetLastError(), kNeitherShownNorHidden);
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, (show ? "Show BlueStacks window." : "Hide BlueStacks window."));
    _TellVisibility(show, true);
}

void Robot::LookAgainAtWindow(WindowFollowUp::Look look)
{
    m_windowFollowUp.Add(std::move(look));
}

std::uint64_t Robot::_VisibilityTold()
{
    std::lock_guard lock(m_visibilityMutex);
    return m_visibilityTold;
}

bool Robot::_TellVisibility(bool shown, bool playersChoice, std::optional<std::uint64_t> unlessToldSince)
{
    std::lock_guard lock(m_visibilityMutex);
    if (unlessToldSince && *unlessToldSince != m_visibilityTold)
        return false;
    ++m_visibilityTold;
    if (playersChoice)
        bsVisibility = shown ? 1 : 2;
    present.Post([shown] { return ProtocolUILogic_Client::MakePacket_BSVisibleChanged(shown); });
    return true;
}

void Robot::_FollowUpShow(HWND window, bool show, bool playersChoice)
{
    SayWindowFailure(ERROR_TIMEOUT, show ? "it may yet be shown." : "it may yet be hidden.");
    LookAgainAtWindow([this, window, show, playersChoice] { return _LookAgainAtVisibility(window, show, playersChoice); });
}

bool Robot::_LookAgainAtVisibility(HWND window, bool show, bool playersChoice)
{
    const std::uint64_t toldBefore = _VisibilityTold();
    const std::optional<bool> visible = WhenAnswered([window] { return IsWindowVisible(window); });
    if (!visible)
        return GetLastError() != ERROR_TIMEOUT;
    const char* found = *visible == show ? (show ? "was shown after all." : "was hidden after all.")
                                         : (*visible ? "stays shown." : "stays hidden.");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "The BlueStacks window " << found);
    _TellVisibility(*visible, playersChoice, toldBefore);
    return true;
}

bool Robot::RestartBS(bool startGame, std::int32_t timeoutMs)
{
    // The main window's restart and the robot's own never run into each other.
    std::lock_guard lock(m_restartMutex);
    _TellVisibility(true, false);
    if (!m_setup.emulator)
        return false;
    return m_setup.emulator->RestartBS(startGame, timeoutMs > 0 ? timeoutMs : kDefaultRestartTimeoutMs,
                                       m_end.get_token());
}

void Robot::JoinBackgroundRestart()
{
    std::lock_guard lock(m_backgroundRestartMutex);
    if (m_backgroundRestart.joinable())
        m_backgroundRestart.join();
}

bool Robot::RestartBSInBackground(bool startGame, std::int32_t timeoutMs)
{
    std::lock_guard lock(m_backgroundRestartMutex);
    if (m_backgroundRestartRunning) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "BlueStacks is being restarted already.");
        return false;
    }
    // The earlier one has finished, so this join does not wait.
    if (m_backgroundRestart.joinable())
        m_backgroundRestart.join();
    m_backgroundRestartRunning = true;
    m_backgroundRestart = std::thread([this, startGame, timeoutMs] {
        Tamsel::EnsureThreadSignalStack();
        RestartBS(startGame, timeoutMs);
        m_backgroundRestartRunning = false;
    });
    return true;
}

void Robot::ShrinkGameScene(bool clickBlank)
{
    HWND window = bsWindow.load();
    if (!window)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Shrink Game Scene.");
    if (clickBlank) {
        ClickBlank();
        Wait(kAroundZoomMs);
    }
    if (m_setup.emulator && m_setup.emulator->IsRightVersionInstalled()) {
        const std::int32_t presses = 3 * std::max(settings.sys.timeShrinkGameScene, kLeastZoomSteps);
        for (std::int32_t i = 0; i < presses; ++i) {
            _DeliverInput(WM_KEYDOWN, VK_DOWN, 0);
            Wait(kKeyHoldMs);
            _DeliverInput(WM_KEYUP, VK_DOWN, 0);
            Wait(kKeyReleaseMs);
        }
    } else {
        for (std::int32_t i = 0; i < kWheelTurns; ++i) {
            _DeliverInput(WM_MOUSEWHEEL, MakeWheelWParam(-WHEEL_DELTA, MK_CONTROL), 0);
            Tamsel::SleepMilliseconds(kWheelGapMs);
        }
    }
    if (clickBlank) {
        ClickBlank();
        Wait(kAroundZoomMs);
    }
}

bool Robot::_IsZoomedOut()
{
    for (int i = 0; i < kZoomProbeCount; ++i) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (!GetPixelRGB({kZoomProbeFirstColumn + i, 0}, red, green, blue) || red + green + blue > kDarkSum)
            return false;
    }
    return true;
}

bool Robot::CheckZoomedOK(std::int32_t attempts)
{
    if (_IsZoomedOut())
        return true;
    for (std::int32_t i = 0; i < std::max(attempts, 1); ++i) {
        ShrinkGameScene(true);
        if (!Wait(kAfterZoomMs))
            return false;
        if (ShowsAfterInput("Zooming out", [this] { return _IsZoomedOut(); })) {
            zoomCheckNeeded = false;
            return true;
        }
        if (!IsWorking())
            return false;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Game screen abnormal!");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Game screen is zoomed out failed by the Down Arrow Key.");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Have you selected the right COC client type?");
    SaveAbnormalScreenshot("ZoomFails");
    if (m_setup.emulator)
        m_setup.emulator->CopyKeyMappingFiles();
    return false;
}

void Robot::_RestartCOC(bool saveScreenshot)
{
    if (saveScreenshot)
        SaveAbnormalScreenshot("RestartCOC");
    if (settings.sys.restartBSAtWhiteScreen) {
        RequestChangeState(eBSRestarting);
        return;
    }
    if (++restartGameCount >= kRestartsBeforeEmulator) {
        restartGameCount = 0;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR,
                   "Can NOT enter game after restart COC task 3 times, restart BlueStacks...");
        RequestChangeState(eBSRestarting);
        return;
    }
    const std::shared_ptr<GameScene> screen = scene;
    if (!bsWindow.load() || !screen || !screen->IsValid()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Either BS window or GameScene is invalid!");
        return;
    }
    SRectList hits;
    if (!_IsSubSceneMatched("show_bs_desktop", hits)) {
        restartGameCount = 0;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "BlueStacks abnormal, restart it...");
        RequestChangeState(eBSRestarting);
        return;
    }
    if (_IsSubSceneMatched("COCLogo", hits)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Already in BlueStacks desktop");
        Click(hits.front().Center(), 1, 300);
        RequestChangeState(eBSReady);
        return;
    }
    ClickMatchSubScene("show_bs_desktop", true);
    if (!Wait(500))
        return;
    ClickMatchSubScene("show_bs_task_list", true);
    if (!Wait(1500))
        return;
    const auto gameTask = [&] {
        return _IsSubSceneMatched("coc_logo_task", hits) || _IsSubSceneMatched("COCLogo_kpzs", hits);
    };
    if (!ShowsAfterInput(kRestartingTheGame, gameTask)) {
        if (!IsWorking())
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "No COC task");
        RequestChangeState(eBSRestarting);
        return;
    }
    Press(hits.front().Center() + kTaskPressOffset, kTaskPressMs);
    if (!Wait(1500))
        return;
    const auto removeButton = [&] {
        return _IsSubSceneMatched("task_remove_cn", hits) || _IsSubSceneMatched("task_remove_eng", hits);
    };
    if (ShowsAfterInput(kRestartingTheGame, removeButton)) {
        Click(hits.front().Center(), 1, 300);
        if (!Wait(1000))
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "COC task removed");
    } else if (!IsWorking()) {
        return;
    }
    if (!Wait(1500))
        return;
    ClickMatchSubScene("show_bs_desktop", true);
    ++abnormalCount;
    UpdateStats();
    if (currentState == eBSReady) {
        zoomCheckNeeded = true;
        RequestChangeState(eUnknown);
    } else {
        RequestChangeState(eBSReady);
    }
}

void Robot::_ClosePopupAds()
{
    ApplicationServices* app = ApplicationServices::getSingletonPtr();
    if (!app)
        return;
    SRectList hits;
    switch (app->gameClient.load()) {
    case 1:
        if (_IsSubSceneMatched("GuoPanAds_Close", hits))
            ClickRect(hits.front(), 1, 300);
        break;
    case 5:
        if (_IsSubSceneMatched("Lenovo_Close", hits))
            ClickRect(hits.front(), 1, 300);
        break;
    case 8:
        if (_IsSubSceneMatched("Anzhi_Adv", hits))
            Click(Shifted(hits.front().Center(), 666, 0), 1, 300);
        break;
    case 4:
        if (_IsSubSceneMatched("Baidu_Adv", hits))
            Click(Shifted(hits.front().Center(), 210, 0), 1, 300);
        else if (_IsSubSceneMatched("Baidu_Login", hits))
            Click(Shifted(hits.front().Center(), 0, 165), 1, 300);
        break;
    default: break;
    }
}

void Robot::_BringEmulatorBack()
{
    HWND window = bsWindow.load();
    if (!window)
        return;
    constexpr std::string_view kLeftAsItIs = "it is left as it is.";
    const std::optional<bool> visible = WhenAnswered([window] { return IsWindowVisible(window); });
    if (!visible) {
        SayIfUnanswered(kLeftAsItIs);
        return;
    }
    if (!*visible) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Show BlueStacks");
        if (!WhenAnswered([window] { return ShowWindow(window, SW_SHOWNORMAL); })) {
            if (GetLastError() == ERROR_TIMEOUT)
                _FollowUpShow(window, true, false);
            return;
        }
        _TellVisibility(true, false);
    }
    // A window parked off screen while it was hidden would stay out of the player's reach.
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        SayIfUnanswered(kLeftAsItIs);
        return;
    }
    if (rect.left < 0 || rect.top < 0) {
        MoveWindow(window, kReturnedWindowX, kReturnedWindowY, rect.Width(), rect.Height(), false);
        BringWindowToTop(window);
    }
}

void Robot::_ForgetWindow()
{
    HWND window = bsWindow.load();
    if (!window)
        return;
    ShowWindow(window, SW_SHOWNORMAL);
    // A read that got no answer gives 0: with the boxes added, that would take the window's frame.
    const std::optional<std::int32_t> style = WhenAnswered([window] { return GetWindowLongW(window, GWL_STYLE); });
    if (style)
        SetWindowLongW(window, GWL_STYLE, *style | static_cast<std::int32_t>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    else
        SayIfUnanswered("its minimise and maximise boxes are not given back.");
}
