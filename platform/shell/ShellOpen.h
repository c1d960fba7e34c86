#pragma once

#include "engine/core/STLAllocator.h"

#include <functional>

namespace Platform {

// Called with xdg-open's exit status when it ended without showing the name: 3 when the desktop has
// no application for it, 4 when the application failed. It runs on the thread that waits for
// xdg-open, which may take seconds to decide.
using ShellOpenFailed = std::function<void(int exitStatus)>;

// The shell's "open" verb: shows a file or folder with the desktop's default application. xdg-open
// is started with an argument vector, never through a shell, so the name reaches it whole and
// unchanged whatever characters it holds. Returns at once, false when xdg-open could not be
// started; it is waited for in the background, as it stays for as long as an application it started
// in its place (a file manager on a desktop without a session of its own), and a failure is told
// to `onFailed`.
bool ShellOpen(const Tamsel::WString& target, ShellOpenFailed onFailed = {});

} // namespace Platform
