#pragma once

#include "platform/window/HostedWindow.h"
#include "platform/window/SocketWindowSystem.h"
#include "platform/window/WindowSystem.h"

#include <memory>
#include <string>

// The emulator's window as the program reaches it, over its socket in a window folder of the
// test's own, which the process's window system uses while the object lives. `window` is none when
// it could not be opened.
struct SocketEmulatorWindow {
    explicit SocketEmulatorWindow(const std::string& folder) : windows(folder)
    {
        Platform::WindowInfo info;
        info.title = u"BlueStacks App Player";
        info.rect = kRect;
        info.clientWidth = 800;
        info.clientHeight = 666;
        window = Platform::HostedWindow::Open(info, nullptr, folder);
    }

    static constexpr Platform::RECT kRect{300, 200, 1100, 900};

    Platform::SocketWindowSystem windows;
    Platform::ScopedWindowSystem useWindows{windows};
    std::unique_ptr<Platform::HostedWindow> window;
};
