#pragma once

#include <chrono>

// How long the window calls of one action of the player on the emulator's window (Start/Stop,
// Show/Hide, Pick and its click) may wait in all on the main window's thread. They share it and
// stop at the first that got no answer (Platform::ScopedWindowCallLimit): an emulator that hangs
// never holds the main window longer.
inline constexpr std::chrono::milliseconds kPlayerWindowCallsLimit{1000};
