#include "tests/assistant/app/ScreenWindows.h"

#include <wx/image.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <memory>

namespace ScreenWindows {
namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// A connection of our own, so that ours does not disturb the toolkit's queue. Another process's
// window may go at any moment: an error about it is no reason to end the test (Xlib's default),
// and while the connection is open it goes to a handler that ignores it.
struct Connection {
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    Display* display = XOpenDisplay(nullptr);
    ~Connection()
    {
        if (display) {
            XSync(display, False);
            XCloseDisplay(display);
        }
        XSetErrorHandler(previous);
    }
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

std::optional<pid_t> PidOf(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return std::nullopt;
    std::optional<pid_t> pid;
    if (format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return pid;
}

std::uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    return mask == 0 ? 0 : static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
}

bool Near(std::uint32_t a, std::uint32_t b)
{
    constexpr int kTolerance = 12;
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance)
            return false;
    return true;
}

// A message of the window manager's protocols to the window (its close button, its ping), with the
// protocol's argument.
bool SendProtocolMessage(Display* display, Window window, const char* protocol, long argument)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = argument;
    event.xclient.data.l[2] = static_cast<long>(window);
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    return sent;
}

} // namespace

namespace {

std::vector<unsigned long> ShownWindowsOn(Display* display, pid_t pid)
{
    std::vector<unsigned long> shown;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            PidOf(display, children[i]) == pid)
            shown.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return shown;
}

} // namespace

std::vector<unsigned long> ShownWindowsOf(pid_t pid)
{
    Connection x;
    return x.display ? ShownWindowsOn(x.display, pid) : std::vector<unsigned long>();
}

struct ShowWatch::Watching {
    Connection x;
};

ShowWatch::ShowWatch()
    : m_watching(std::make_unique<Watching>())
{
    // Top-level windows are the root window's children: their showing is told to whoever watches
    // the root's substructure.
    if (Display* display = m_watching->x.display) {
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XFlush(display);
    }
}

ShowWatch::~ShowWatch() = default;

std::optional<unsigned long> ShowWatch::WindowOf(pid_t pid, std::chrono::milliseconds within)
{
    Display* display = m_watching->x.display;
    if (!display)
        return std::nullopt;
    const auto giveUp = std::chrono::steady_clock::now() + within;
    // The first look finds a window of the process that showed before; later ones follow a showing.
    bool look = true;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            look = look || event.type == MapNotify;
        }
        if (look) {
            if (const std::vector<unsigned long> shown = ShownWindowsOn(display, pid); !shown.empty())
                return shown.front();
            look = false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

std::optional<Capture> CaptureWindow(unsigned long window)
{
    Connection x;
    XWindowAttributes attributes;
    if (!x.display || !XGetWindowAttributes(x.display, window, &attributes))
        return std::nullopt;
    Capture capture;
    Window child = 0;
    XTranslateCoordinates(x.display, window, attributes.root, 0, 0, &capture.left, &capture.top, &child);
    // Only what lies on the screen can be read from it.
    const int right = std::min(capture.left + attributes.width, WidthOfScreen(attributes.screen));
    const int bottom = std::min(capture.top + attributes.height, HeightOfScreen(attributes.screen));
    capture.left = std::max(capture.left, 0);
    capture.top = std::max(capture.top, 0);
    capture.width = right - capture.left;
    capture.height = bottom - capture.top;
    if (capture.width <= 0 || capture.height <= 0)
        return std::nullopt;
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(x.display, attributes.root, capture.left, capture.top, static_cast<unsigned>(capture.width),
                  static_cast<unsigned>(capture.height), AllPlanes, ZPixmap),
        destroy);
    if (!image)
        return std::nullopt;
    capture.pixels.reserve(static_cast<std::size_t>(capture.width) * capture.height);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            capture.pixels.push_back(Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                                     Channel(pixel, image->blue_mask));
        }
    return capture;
}

std::optional<Picture> LoadPicture(const std::string& pngPath)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (!image.LoadFile(pngPath, wxBITMAP_TYPE_PNG))
        return std::nullopt;
    Picture picture;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(static_cast<std::uint32_t>(image.GetRed(x, y)) << 16 |
                                     static_cast<std::uint32_t>(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y));
            picture.opaque.push_back(image.HasAlpha() ? image.GetAlpha(x, y) == 255 : !image.IsTransparent(x, y));
        }
    return picture;
}

std::optional<Point> Find(const Capture& capture, const Picture& picture)
{
    for (int top = 0; top + picture.height <= capture.height; ++top)
        for (int left = 0; left + picture.width <= capture.width; ++left) {
            bool shown = true;
            for (int y = 0; y < picture.height && shown; ++y)
                for (int x = 0; x < picture.width && shown; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * picture.width + x;
                    shown = !picture.opaque[at] || Near(picture.pixels[at], capture.At(left + x, top + y));
                }
            if (shown)
                return Point{capture.left + left + picture.width / 2, capture.top + top + picture.height / 2};
        }
    return std::nullopt;
}

bool PressCloseButton(unsigned long window)
{
    Connection x;
    return x.display && SendProtocolMessage(x.display, window, "WM_DELETE_WINDOW", CurrentTime);
}

bool AnswersPing(unsigned long window, std::chrono::milliseconds within)
{
    Connection x;
    if (!x.display)
        return false;
    const auto giveUp = std::chrono::steady_clock::now() + within;
    // The toolkit sends its answer to the root window, to whoever watches the windows on it.
    const Window root = DefaultRootWindow(x.display);
    XSelectInput(x.display, root, SubstructureNotifyMask);
    // Where a window manager puts its time stamp: each ping is told from the others by it.
    static std::atomic<long> lastPing{0};
    const long ping = ++lastPing;
    if (!SendProtocolMessage(x.display, window, "_NET_WM_PING", ping))
        return false;
    const Atom pingAtom = XInternAtom(x.display, "_NET_WM_PING", False);
    for (;;) {
        while (XPending(x.display)) {
            XEvent answer;
            XNextEvent(x.display, &answer);
            if (answer.type == ClientMessage && answer.xclient.window == root &&
                static_cast<Atom>(answer.xclient.data.l[0]) == pingAtom && answer.xclient.data.l[1] == ping &&
                static_cast<unsigned long>(answer.xclient.data.l[2]) == window)
                return true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{ConnectionNumber(x.display), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

} // namespace ScreenWindows
