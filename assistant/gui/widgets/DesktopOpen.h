#pragma once

#include "engine/core/STLAllocator.h"

class wxWindow;

// Shows a file or folder with the desktop's default application. When the desktop's opener cannot
// be started, the player is told in an error box that names the target; false then.
bool OpenWithDesktop(wxWindow* parent, const Tamsel::WString& target);
