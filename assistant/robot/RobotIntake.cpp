#include "assistant/robot/Robot.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "platform/hook/HookFrame.h"
#include "platform/window/WindowApi.h"

#include <opencv2/imgproc.hpp>

namespace {

// Where a click answers an abnormal screen: below the middle of its dialog's text.
constexpr std::int32_t kBelowDialog = 35;

// Where the window goes when the player wants it hidden but the emulator must keep drawing.
constexpr std::int32_t kAsideX = -795;
constexpr std::int32_t kAsideY = -670;
constexpr std::uint32_t kBeforeHideMs = 500;

enum class EHandling { eTryLater, eRestartGame, eRateGame, eGameStopped };

struct SAbnormalScreen {
    const char* key;
    const char* message;
    EHandling handling;
    bool anotherDevice;
};

// Looked for in this order on every screenshot; the first one found is handled.
constexpr SAbnormalScreen kAbnormalScreens[] = {
    {"abnormal_needrest", "Need rest, try later", EHandling::eTryLater, false},
    {"abnormal_disconnected", "Network disconnected, restarting...", EHandling::eRestartGame, false},
    {"abnormal_not_active", "Not active, restarting...", EHandling::eRestartGame, false},
    {"abnormal_connect_failed", "Connect failed, restarting...", EHandling::eRestartGame, false},
    {"abnormal_login_failed", "Login failed, restarting...", EHandling::eRestartGame, false},
    {"abnormal_synchronize", "Out of synchronize, restarting...", EHandling::eRestartGame, false},
    {"abnormal_score", "Score COC, disable it...", EHandling::eRateGame, false},
    {"abnormal_anotherdevice", "Another device, try later", EHandling::eTryLater, true},
    {"abnormal_maintenance", "Maintenance, try later", EHandling::eTryLater, false},
    {"abnormal_coc_stopped", "COC has stooped.", EHandling::eGameStopped, false},
};

// A captured row: its pixels, padded to 4 bytes.
std::int64_t RowBytes(const SHookFrameHeader& header)
{
    return (static_cast<std::int64_t>(header.width) * header.bitsPerPixel / 8 + 3) / 4 * 4;
}

// What another process wrote into the block must describe a whole frame that fits the block.
bool IsWholeFrame(const SHookFrameHeader& header)
{
    if (header.width != kHookFrameWidth || header.height != kHookFrameHeight)
        return false;
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32)
        return false;
    return header.size >= RowBytes(header) * header.height && header.size <= kHookFramePixelCapacity;
}

// Draws a whole frame's pixels into the colour image the screen is matched and read as (the fourth
// byte of a captured pixel is no mask); an image of the frame's size keeps its pixels' storage. The
// captured bytes are read where they are: a frame-sized copy of them first would cost as much again
// for every screenshot.
void DrawColourFrame(const SHookFrameHeader& header, unsigned char* pixels, cv::Mat& colour)
{
    const int channels = header.bitsPerPixel / 8;
    const cv::Mat captured(header.height, header.width, CV_8UC(channels), pixels,
                           static_cast<std::size_t>(RowBytes(header)));
    if (channels == 4)
        cv::cvtColor(captured, colour, cv::COLOR_BGRA2BGR);
    else
        captured.copyTo(colour);
}

// Nobody but the pool holds the scene or a view of its pixels.
bool HeldByPoolAlone(const std::shared_ptr<GameScene>& frame)
{
    if (!frame || frame.use_count() != 1)
        return false;
    const cv::Mat& image = frame->GetImage();
    return !image.u || image.u->refcount == 1;
}

void LogAbnormal(const SAbnormalScreen& screen)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, screen.message);
}

} // namespace

bool Robot::_TakeFrame(HBITMAP bitmap, std::int64_t askedAtMs, std::int64_t askedAtUnstarvedMs)
{
    if (bitmap) {
        // Frames only ever come through the shared block here; a handle cannot be read, and the
        // previous frame was checked when it came.
        present.OnScreenshot(bitmap);
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bitmap screenshots are not supported!");
        return false;
    }
    // Read rather than mapped: the emulator side may cut the block short at any time, and a mapped
    // page past its end would end this process. The copy lands in a buffer kept from frame to
    // frame, so it costs no fresh pages either.
    unsigned char headerBytes[kHookFrameHeaderSize];
    SHookFrameHeader header;
    if (sharedMemory.Read(0, headerBytes, kHookFrameHeaderSize) == kHookFrameHeaderSize)
        header = ReadHookFrameHeader(headerBytes);
    m_frameBytes.resize(kHookFramePixelCapacity);
    if (!IsWholeFrame(header) ||
        sharedMemory.Read(kHookFrameHeaderSize, m_frameBytes.data(), header.size) != header.size) {
        // The previous frame stays the scene and is checked again; refused frames in a row count
        // as failed screenshots, or a robot working on that old frame would play on blind.
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bad ShareMemory data or wrong capture size!");
        _OnScreenshotFailed();
        return true;
    }
    screenshotFailures = 0;
    present.OnScreenshot(header.width, header.height, header.bitsPerPixel, m_frameBytes.data(),
                         static_cast<std::uint32_t>(header.size));
    std::shared_ptr<GameScene>& frame = _FreeFrame();
    // A header of the scene's image shares its pixels: drawing through it refills the scene.
    cv::Mat pixels = frame->GetImage();
    DrawColourFrame(header, m_frameBytes.data(), pixels);
    if (pixels.data != frame->GetImage().data)
        *frame = GameScene(pixels);
    scene = frame;
    frameStamp = {++m_framesTaken, askedAtMs, askedAtUnstarvedMs};
    return true;
}

std::shared_ptr<GameScene>& Robot::_FreeFrame()
{
    // What was searched on a scene about to be drawn over must not answer for the new frame.
    m_reducedSource.reset();
    m_wideSource.reset();
    m_wideScreen.Reset(cv::Mat());
    m_matchMemo.Forget();
    for (std::shared_ptr<GameScene>& frame : m_framePool) {
        if (frame != scene && HeldByPoolAlone(frame))
            return frame;
    }
    std::shared_ptr<GameScene>& replaced = m_framePool[0] == scene ? m_framePool[1] : m_framePool[0];
    replaced = std::make_shared<GameScene>();
    return replaced;
}

void Robot::_CheckAbnormalScreens()
{
    // A frame asked for before the robot's last tap may show a dialog that tap has answered already:
    // clicking it again would land on whatever the game shows next, and count the event twice.
    if (!IsFrameAfterInput())
        return;
    SRectList hits;
    for (const SAbnormalScreen& screen : kAbnormalScreens) {
        if (!_IsSubSceneMatched(screen.key, hits))
            continue;
        // Only the point is kept: the click below waits, and a notice inside the wait may replace
        // or drop the frame.
        const SRect& dialog = hits.front();
        const cv::Point point((dialog.left + dialog.right) / 2, dialog.bottom + kBelowDialog);
        switch (screen.handling) {
        case EHandling::eTryLater:
            if (currentState == eTryStartLater)
                return;
            anotherDevice = screen.anotherDevice;
            LogAbnormal(screen);
            if (currentState == eGameMatching)
                matchingInterrupted = true;
            tryLaterPoint = point;
            RequestChangeState(eTryStartLater);
            return;
        case EHandling::eRestartGame:
            if (currentState != eGameRestarting)
                LogAbnormal(screen);
            Click(point, 1, 1000);
            if (currentState == eGameMatching)
                matchingInterrupted = true;
            if (currentState != eGameRestarting) {
                ++abnormalCount;
                UpdateStats();
                RequestChangeState(eGameRestarting);
            }
            return;
        case EHandling::eRateGame:
            LogAbnormal(screen);
            Click(point, 1, 1000);
            return;
        case EHandling::eGameStopped:
            ++abnormalCount;
            UpdateStats();
            if (currentState != eBSReady)
                LogAbnormal(screen);
            Click(point, 1, 300);
            RequestChangeState(eBSReady);
            return;
        }
    }
}

void Robot::_HideEmulatorAfterReconnect()
{
    HWND window = bsWindow.load();
    if (bsVisibility != 2 || !window || !Platform::IsWindowVisible(window))
        return;
    IEmulatorManager* emulator = m_setup.emulator;
    if (emulator && emulator->IsVersionGreaterThan(0, 9, 0, 0) && !emulator->IsGlRenderModeOne()) {
        // Hidden, this emulator stops drawing: the window goes out of sight instead. A size that
        // could not be read is not written back.
        Platform::RECT rect;
        if (!Platform::GetWindowRect(window, &rect) ||
            !Platform::MoveWindow(window, kAsideX, kAsideY, rect.Width(), rect.Height(), false))
            return;
    } else {
        Platform::InvalidateRect(window, nullptr, true);
        Platform::UpdateWindow(window);
        Tamsel::SleepMilliseconds(kBeforeHideMs);
        if (!Platform::WhenAnswered([window] { return Platform::ShowWindow(window, Platform::SW_HIDE); }))
            return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Hide BlueStacks window.");
    _TellVisibility(false, false);
}
