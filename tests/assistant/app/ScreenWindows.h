#pragma once

// Another process's windows on the test's X screen, as the player sees and handles them: where they
// are, what they show, and the window manager's close button.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ScreenWindows {

// What the screen shows in a rectangle, top left first, one 0xRRGGBB value per pixel.
struct Capture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An image with its opacity, as a PNG file holds it: only opaque pixels are looked for.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
    std::vector<bool> opaque;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The top-level windows of the process that are shown, as X window ids.
std::vector<unsigned long> ShownWindowsOf(pid_t pid);
// Sees the top-level windows the X server shows from the watch's making on, as they show: a start
// that is timed to its window needs the moment it showed, not the next look after it.
class ShowWatch {
public:
    ShowWatch();
    ~ShowWatch();
    // A shown top-level window of the process, as soon as one shows; nothing when none did within
    // the time.
    std::optional<unsigned long> WindowOf(pid_t pid, std::chrono::milliseconds within);

    ShowWatch(const ShowWatch&) = delete;
    ShowWatch& operator=(const ShowWatch&) = delete;

private:
    struct Watching;
    std::unique_ptr<Watching> m_watching;
};

// What the screen shows where the window is (parts covered by other windows included).
std::optional<Capture> CaptureWindow(unsigned long window);
std::optional<Picture> LoadPicture(const std::string& pngPath);
// The screen position of the centre of the first place in the capture that shows the picture.
std::optional<Point> Find(const Capture& capture, const Picture& picture);
// Asks the window to close, as a window manager does when its close button is pressed.
bool PressCloseButton(unsigned long window);
// Whether the window answers a window manager's ping (_NET_WM_PING) within the time. The toolkit
// answers from the loop that handles the window's events: while its thread is busy, the answer
// waits as the player's input does.
bool AnswersPing(unsigned long window, std::chrono::milliseconds within);

} // namespace ScreenWindows
