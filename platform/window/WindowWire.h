#pragma once

#include "platform/window/WindowSystem.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// How the two sides of the socket backend talk. Every window listens on a Unix-domain stream
// socket "<folder>/<16 hex digits of its number>.sock"; the folder is private to the user (0700).
// One connection carries one request:
//
//   request, 56 bytes, little-endian:
//     u32 magic "QFWN" (0x4E574651), u32 op (WindowOp), u64 window number, u32 message,
//     u32 zero, u64 wParam, i64 lParam, 4 x i32 args
//   reply (not sent for posts), 72 bytes and the texts:
//     u32 magic "QFWR" (0x52574651), u32 status (1 done, 0 refused), the window's info as it was
//     before the request: i32 show state, i32 rect left, top, right, bottom, i32 client offset x,
//     y, i32 client width, height, u32 style, u32 thread id, u32 process id, u64 foreground mark,
//     u32 title length, u32 class length (UTF-16 units, at most 1024 each), then the title and the
//     class name as UTF-16LE.
//
// The window reads its connections side by side, so a peer that connects and stays silent holds up
// no other, and serves their requests in the order the connections came, so posted messages reach
// its owner in the order they were posted. It drops a connection that has not sent its request
// within kPeerTimeout. A client waits up to kOwnerAnswerLimit for the window to take its connection
// and answer (less where its thread's WindowCallLimit says so), and connects again when the owner
// closed it unanswered: a window is gone only when its name is gone or nobody listens on it; one
// slower than that is busy or hung, never gone.
// Nothing from the peer is trusted beyond its fixed sizes and the text limits.
namespace Platform::WindowWire {

inline constexpr std::uint32_t kRequestMagic = 0x4E574651;
inline constexpr std::uint32_t kReplyMagic = 0x52574651;
inline constexpr std::size_t kRequestSize = 56;
inline constexpr std::size_t kReplyFixedSize = 72;
inline constexpr std::uint32_t kMaxTextUnits = 1024;
inline constexpr std::chrono::milliseconds kPeerTimeout{2000};
// Far beyond the seconds a busy machine keeps a process from a processor.
inline constexpr std::chrono::milliseconds kOwnerAnswerLimit{30000};

std::string EncodeRequest(const WindowRequest& request);
// False for a wrong magic or an unknown op.
bool DecodeRequest(const unsigned char* bytes, WindowRequest& request);

std::string EncodeReply(bool done, const WindowInfo& info);
// Reads the fixed part; the text lengths are checked against the limit. False for a bad reply.
bool DecodeReplyFixed(const unsigned char* bytes, bool& done, WindowInfo& info, std::uint32_t& titleUnits,
                      std::uint32_t& classUnits);
// The texts that follow the fixed part.
void DecodeReplyTexts(const unsigned char* bytes, std::uint32_t titleUnits, std::uint32_t classUnits,
                      WindowInfo& info);

// The socket's file name for a window number, inside the folder.
std::string SocketPath(const std::string& folder, std::uint64_t number);
// The window number of a file name in the folder; 0 for a name that is not a window's.
std::uint64_t NumberOfSocketName(const std::string& fileName);

// How a transfer of a whole buffer ended.
enum class Transfer { eDone, eClosed, eTimedOut };
// Waits until the socket that does not block is ready for the poll events again; false gives up.
using WaitReady = std::function<bool(short events)>;
// Reads and writes of the whole buffer on a socket: eTimedOut when the socket would have to wait
// and `waitReady` gave up (or there is none); eClosed when the peer closed first or the socket
// failed.
Transfer ReadAll(int fd, void* buffer, std::size_t size, const WaitReady& waitReady = {});
Transfer WriteAll(int fd, const void* buffer, std::size_t size, const WaitReady& waitReady = {});

} // namespace Platform::WindowWire
