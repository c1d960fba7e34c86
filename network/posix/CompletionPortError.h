#pragma once

#include <cstdint>

namespace Network {

// How an operation of the completion port ended. The engine reasons about these values rather
// than about the numbers of one operating system.
enum class EIoError : std::uint32_t {
    eSuccess = 0,
    // Ended by a close or a shutdown of its socket through the port before it could complete.
    eAborted,
    eConnectionRefused,
    // Reset by the peer, or written after the connection broke.
    eConnectionReset,
    eConnectionAborted,
    eTimedOut,
    // No route to the network or host.
    eUnreachable,
    // A datagram too large for the socket.
    eMessageTooLong,
    // Out of memory, buffers or descriptors.
    eNoResources,
    // Not an open socket, or not one that allows the operation.
    eInvalidSocket,
    eOther,
};

EIoError IoErrorFromErrno(int error);
const char* IoErrorText(EIoError error);

} // namespace Network
