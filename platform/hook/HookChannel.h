#pragma once

// The channel between the hook's two halves: HookServer in the assistant, HookClient in the
// emulator (or the stand-in emulator that plays its part), both of the same user.
//
// Places. Unix-domain stream sockets in the folder "quillfern-hook" under $XDG_RUNTIME_DIR (or
// "/tmp/quillfern-hook-<uid>" when it is not set), mode 0700, owned by the user:
//   "<server name>.sock"   the server listens here; one emulator side at a time is accepted
//   "inject-<id>.sock"     the emulator side listens here for the hook to be installed; <id> is
//                          the process id of the emulator window's owner
// Both ends check that the peer runs as the same user. Frames travel in the POSIX shared memory of
// the server's name (HookFrame.h), which both halves attach through Tamsel::SharedMemory; the
// emulator side writes a frame only when asked and before it answers, so the server reads it
// between the answer and its next request without a lock.
//
// Messages. Each one is a little-endian uint32 count of the bytes that follow, then a uint32
// message type, then its fields (Tamsel::Packet encoding); at most 512 bytes follow the count.
// A message of an unknown type or a bad size ends the link.
//   emulator side -> server      eHello (uint32 version, uint32 process id), eScreenshotDone
//                                (bool success, int32 value), eHeartBeatAnswer, eRecordDone
//                                (int32, int32)
//   server -> emulator side      eTakeScreenshot (int32 param, bool flag), eHeartBeat
//   installer -> emulator side   eInstall (bool right version, uint32 thread id, uint64 window,
//                                string server name), answered by eInstallDone (bool) on the same
//                                connection; eUninstall (no answer)
// The emulator side connects to the server after an install, says eHello, and counts as connected
// from then on; closing the socket is the disconnect.

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"

#include <cstdint>
#include <vector>

enum EHookMessage : std::uint32_t {
    eHookHello = 1,
    eHookScreenshotDone = 2,
    eHookHeartBeatAnswer = 3,
    eHookRecordDone = 4,
    eHookTakeScreenshot = 101,
    eHookHeartBeat = 102,
    eHookInstall = 201,
    eHookInstallDone = 202,
    eHookUninstall = 203,
};

inline constexpr std::uint32_t kHookChannelVersion = 1;
inline constexpr std::uint32_t kHookMessageMaxBytes = 512;

namespace HookChannel {

// The folder of the sockets, created when missing; empty (logged) when it can not be had or is
// not the user's own.
Tamsel::String RuntimeFolder();
// A server name is 1 to 64 letters, digits, '.', '_' or '-'.
bool IsValidServerName(const Tamsel::String& name);
// Empty when the folder can not be had or the name is not valid.
Tamsel::String ServerSocketPath(const Tamsel::String& serverName);
Tamsel::String InjectSocketPath(std::uint32_t processId);
// The system name of the server's frame block. Shared memory names are machine-wide while the
// sockets live in the runtime folder, so the name carries a mark of that folder: two sessions (or
// two runs side by side) with the same server name never read each other's frames.
Tamsel::String SharedBlockName(const Tamsel::String& serverName);

// A listening socket on a path (non-blocking, close-on-exec, mode 0600), removed with its path when
// closed. A path on which a live listener answers is refused; one left behind by a dead process is
// replaced.
class Listener {
public:
    Listener() = default;
    ~Listener() { Close(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool Open(const Tamsel::String& path);
    void Close();
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    Tamsel::String m_path;
};

// Wakes a thread out of its poll: the descriptor is readable from Signal until Drain.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Signal();
    void Drain();

private:
    int m_fd = -1;
};
// A connected socket (blocking), or -1.
int Connect(const Tamsel::String& path);
// Accepts one peer (non-blocking) that runs as this user; -1 when none is waiting or the peer is
// someone else (that one is closed).
int AcceptSameUser(int listener);

// A message of the type, to which the fields are appended.
Tamsel::Packet Begin(EHookMessage type);
// Fills in the message's byte count and sends it whole, without blocking; false when it could not
// go (the link is then unusable).
bool Send(int fd, Tamsel::Packet& message);

// Collects the bytes of one link and cuts them into messages.
class Reader {
public:
    enum class EResult { eMessage, eNeedMore, eClosed, eBad };

    // Reads what the socket has (non-blocking); eClosed at the end of the stream or on an error.
    EResult Fill(int fd);
    // Bytes of the link that were read elsewhere.
    void Append(const std::uint8_t* bytes, std::size_t count);
    // The next whole message, its type read; eNeedMore when none is complete, eBad for a size out
    // of range.
    EResult Next(Tamsel::Packet& message, std::uint32_t& type);

private:
    std::vector<std::uint8_t> m_bytes;
};

// Waits up to the time (milliseconds of real time) for one whole message on a blocking socket. A
// `stopFd` (-1: none) that becomes readable ends the wait as the time does.
bool ReceiveOne(int fd, std::int32_t timeoutMs, Tamsel::Packet& message, std::uint32_t& type, int stopFd = -1);

} // namespace HookChannel
