#include "platform/window/WindowSystem.h"

#include "platform/window/SocketWindowSystem.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace Platform {
namespace {

std::atomic<WindowSystem*> g_installedWindowSystem{nullptr};

WindowSystem& DefaultSystem()
{
    static SocketWindowSystem system(DefaultWindowFolder());
    return system;
}

WindowMessage Notice(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return {message, wParam, lParam};
}

// A move comes from another process: its far edge must still be a coordinate.
bool IsSpan(std::int32_t start, std::int32_t length)
{
    return length >= 0 && std::int64_t{start} + length <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

bool ServeWindowRequest(WindowInfo& info, const WindowRequest& request, WindowInfo& before,
                        std::optional<WindowMessage>& notice)
{
    before = info;
    notice.reset();
    const std::int32_t* args = request.args;
    switch (request.op) {
    case WindowOp::eDescribe: return true;
    case WindowOp::ePost: notice = Notice(request.message, request.wParam, request.lParam); return true;
    case WindowOp::eShow:
        if (!info.ApplyShowCommand(args[0]))
            return false;
        notice = Notice(WM_SHOWWINDOW, info.IsVisible() ? 1 : 0, args[0]);
        return true;
    case WindowOp::eSetStyle:
        info.style = static_cast<std::uint32_t>(args[0]);
        notice = Notice(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<std::uint32_t>(GWL_STYLE)), info.style);
        return true;
    case WindowOp::eMove:
        if (!IsSpan(args[0], args[2]) || !IsSpan(args[1], args[3]))
            return false;
        info.ApplyMove(args[0], args[1], args[2], args[3]);
        notice = Notice(WM_WINDOWPOSCHANGED, request.message, MakePointLParam(args[0], args[1]));
        return true;
    case WindowOp::eInvalidate:
    case WindowOp::eUpdate:
        notice = Notice(WM_PAINT, request.op == WindowOp::eInvalidate ? 1 : 0, args[0]);
        return true;
    case WindowOp::eSetForeground:
        info.foregroundMark = request.wParam;
        notice = Notice(WM_ACTIVATE, 1, 0);
        return true;
    case WindowOp::eBringToTop:
        notice = Notice(WM_WINDOWPOSCHANGED, 0, MakePointLParam(info.rect.left, info.rect.top));
        return true;
    }
    return false;
}

WindowSystem& GetWindowSystem()
{
    WindowSystem* installed = g_installedWindowSystem.load(std::memory_order_acquire);
    return installed ? *installed : DefaultSystem();
}

void SetWindowSystem(WindowSystem* system)
{
    g_installedWindowSystem.store(system, std::memory_order_release);
}

ScopedWindowSystem::ScopedWindowSystem(WindowSystem& system)
    : m_previous(g_installedWindowSystem.exchange(&system, std::memory_order_acq_rel))
{
}

ScopedWindowSystem::~ScopedWindowSystem()
{
    SetWindowSystem(m_previous);
}

std::uint64_t WindowNumber(HWND window)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

HWND WindowHandle(std::uint64_t number)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number));
}

} // namespace Platform
