#pragma once

namespace Platform {

// Answers a dialog that the toolkit runs natively (a GTK dialog in its own loop, as a message box
// is) the way closing its window does, which ends its loop. False when the process has no GTK.
bool CloseNativeDialog(void* dialogWidget);

} // namespace Platform
