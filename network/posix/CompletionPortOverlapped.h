#pragma once

#include "network/posix/CompletionPortError.h"
#include "network/posix/SockUtil.h"

#include <netinet/in.h>

#include <cstdint>

namespace Network {

class CompletionPort;

// What a record of the completion port stands for.
enum class EPortOperation : std::uint8_t {
    ePosted,
    eAccept,
    eRead,
    eWrite,
    eReceiveFrom,
    eSendTo,
    eConnect,
};

// One request to the completion port and, once it is handed back, its outcome. The owner embeds
// it (the engine's results derive from it) and keeps it and the buffer it names alive from the
// start call until the port hands the record back through Wait, or through Close. While the port
// holds it, only the port touches it.
class Overlapped {
public:
    Overlapped() = default;
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    EPortOperation GetOperation() const { return m_operation; }
    // Accept: the accepted connection once it succeeded, else the descriptor reserved for it.
    SocketHandle GetAcceptedSocket() const { return m_acceptSocket; }
    // Accept: the peer; datagram receive: the sender; send and connect: the target.
    const sockaddr_in& GetPeerAddress() const { return m_peer; }
    // Accept: the local end of the accepted connection.
    const sockaddr_in& GetLocalAddress() const { return m_local; }

private:
    friend class CompletionPort;

    EPortOperation m_operation = EPortOperation::ePosted;
    // Accept: 1 once accepted and waiting for first data. Connect: 1 once connect() was called.
    std::uint8_t m_stage = 0;
    SocketHandle m_socket = INVALID_SOCKET_HANDLE;
    SocketHandle m_acceptSocket = INVALID_SOCKET_HANDLE;
    std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_length = 0;
    sockaddr_in m_peer{};
    sockaddr_in m_local{};
    // The outcome, set before the record is queued.
    std::uint32_t m_bytes = 0;
    EIoError m_error = EIoError::eSuccess;
    std::uintptr_t m_key = 0;
    // Link of the port's queues.
    Overlapped* m_next = nullptr;
    // Allocated by the port for a packet posted without a record.
    bool m_portOwned = false;
};

} // namespace Network
