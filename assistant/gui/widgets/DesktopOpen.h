#pragma once

#include "engine/core/STLAllocator.h"

class wxWindow;

// Shows a file or folder with the desktop's default application for the window that asks (not
// null). The player is told in an error box that names the target when the desktop's opener cannot
// be started (false then), and later, from the window's own events, when it ended without showing
// the target; not once the window is gone.
bool OpenWithDesktop(wxWindow* parent, const Tamsel::WString& target);
