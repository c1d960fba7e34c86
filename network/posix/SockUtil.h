#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <sys/socket.h>
#include <sys/types.h>

namespace Network {

// A socket descriptor; -1 means none.
using SocketHandle = int;
constexpr SocketHandle INVALID_SOCKET_HANDLE = -1;

namespace SockUtil {

// Closes the socket and returns close()'s result.
int CloseSocket(SocketHandle socket);
// Shuts the socket down in both directions; errors are ignored (the peer may already be gone).
void ShutdownSocket(SocketHandle socket);

// A connected pair of TCP sockets over 127.0.0.1, both blocking and close-on-exec: pair[0] is the
// connecting end, pair[1] the accepted one. 0 on success; -1 with errno set, and nothing left
// open, on failure.
int CreateSocketPair(SocketHandle pair[2]);

// Switch O_NONBLOCK on or off; 0 on success, -1 with errno set.
int SetNonBlocking(SocketHandle socket);
int SetBlocking(SocketHandle socket);

// Sets a SOL_SOCKET option; setsockopt()'s result.
int SetSockOpt(SocketHandle socket, int option, const void* value, socklen_t length);

// The pending error of a socket (SO_ERROR), read after a non-blocking connect completes; 0 when
// there is none, or errno when it cannot be read.
int GetSocketError(SocketHandle socket);

// True for the errors that mean "try again later" on a non-blocking socket.
bool IsWouldBlock(int error);

// send() that never raises SIGPIPE when the peer has gone: the error comes back as EPIPE.
ssize_t Send(SocketHandle socket, const void* data, std::size_t length);

// Sets SIGPIPE to be ignored for the whole process; later calls do nothing. Sockets written with
// Send() need no such thing, but descriptors written elsewhere (write(), libraries) do.
void IgnoreSigPipe();

// The IPv4 addresses of the local host name, as dotted text, in the resolver's order; empty when
// the name cannot be resolved.
Tamsel::Vector<Tamsel::String> GetLocalIPs();

} // namespace SockUtil
} // namespace Network
