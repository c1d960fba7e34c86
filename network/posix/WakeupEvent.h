#pragma once

namespace Network {

// A kernel counter (eventfd) used only to wake a reactor from another thread. Cheaper than a byte
// over a socket pair: one descriptor, and a wake-up allocates no buffer. A reactor that watches it
// edge-triggered need not read it at all: each wake-up raises the count and is reported once.
// Non-blocking and close-on-exec.
struct WakeupEvent {
    // The descriptor, or -1 with errno set.
    static int Create();
    // Closes the descriptor when it is open and marks it closed.
    static void Close(int& event);
    // Adds one; true when it was added. Async-signal-safe.
    static bool Notify(int event);
};

} // namespace Network
