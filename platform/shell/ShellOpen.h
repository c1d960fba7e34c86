#pragma once

#include "engine/core/STLAllocator.h"

namespace Platform {

// The shell's "open" verb: shows a file or folder with the desktop's default application. xdg-open
// is started with an argument vector, never through a shell, so the name reaches it whole and
// unchanged whatever characters it holds. Returns at once; the helper is reaped in the background.
// False when xdg-open could not be started; whether the desktop had an application for the name is
// not known here.
bool ShellOpen(const Tamsel::WString& target);

} // namespace Platform
