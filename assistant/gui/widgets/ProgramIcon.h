#pragma once

#include <wx/icon.h>

// The program's own icon, shown by its top-level windows. Drawn here rather than read from a
// file, so a window never lacks it.
wxIcon ProgramIcon();
