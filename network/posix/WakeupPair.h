#pragma once

#include <cstddef>
#include <sys/types.h>

namespace Network {

// A connected pair of local stream sockets used only to wake a reactor from another thread or a
// signal handler. Both ends are non-blocking and close-on-exec: a writer never blocks on a full
// pair (the reader has bytes to read then anyway), and the reader drains without blocking.
// A Unix-domain pair has no listening port that another local process could connect to first.
struct WakeupPair {
    static constexpr int kReadEnd = 0;
    static constexpr int kWriteEnd = 1;

    // 0, or -1 with errno set and nothing left open.
    static int Create(int sockets[2]);
    // Closes the socket when it is open and marks it closed.
    static void Close(int& socket);
    // One byte; true when it was written or the pair is already full (the reader will wake).
    // Async-signal-safe.
    static bool Notify(int writeEnd, char byte);
    // Reads the bytes waiting until a read comes back short. 1 when at least one byte came, 0 when
    // none was waiting, -1 when the pair is closed (end of stream) or broken.
    static int Drain(int readEnd);
};

} // namespace Network
