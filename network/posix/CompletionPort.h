#pragma once

#include "network/posix/CompletionPortError.h"
#include "network/posix/CompletionPortOverlapped.h"
#include "network/posix/SockUtil.h"

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Network {

// A completion port over epoll: threads wait on it for finished operations and posted records.
//
// Sockets are associated with the port first (they are made non-blocking and stay so). A start
// call tries its operation at once and otherwise parks it on its socket until epoll reports the
// socket ready; either way the outcome is queued and handed to one waiting thread, never to the
// caller of the start call. So every started operation ends in exactly one completion, and start
// calls may be made from inside completion handlers without recursion. Operations of one socket
// and one direction (reads, accepts and datagram receives; writes, datagram sends and connects)
// run in the order they were started.
//
// Sockets associated with the port are shut down and closed through it: both complete the
// socket's pending operations with EIoError::eAborted, and a close forgets the socket before the
// descriptor is released, since Linux hands the number to the next socket at once.
//
// Any thread may call any operation. Wait times are real milliseconds.
class CompletionPort {
public:
    enum class EWait {
        // A record came back (or a packet posted without one: overlapped is null).
        eCompletion,
        eTimedOut,
        // The port is closed or could not wait; errno tells why.
        eFailed,
    };

    struct SCompletion {
        Overlapped* overlapped = nullptr;
        std::uint32_t bytes = 0;
        std::uintptr_t key = 0;
        EIoError error = EIoError::eSuccess;
    };

    CompletionPort() = default;
    // Closes the port when it is still open, dropping what it holds without telling anyone.
    ~CompletionPort();
    CompletionPort(const CompletionPort&) = delete;
    CompletionPort& operator=(const CompletionPort&) = delete;

    // 0, or -1 with errno. The concurrency is kept for the owner: threads are not throttled, as
    // a handler that blocks cannot be told from one that runs.
    int Create(std::uint32_t concurrency);
    bool IsOpen() const;
    std::uint32_t GetConcurrency() const { return m_concurrency; }

    // 0, also for a socket already associated; -1 with errno.
    int Associate(SocketHandle socket);
    bool IsAssociated(SocketHandle socket) const;
    // Sockets of the port stay non-blocking: asking for blocking mode changes nothing. 0.
    int SetBlocking(SocketHandle socket) const;

    // Queues a record (or none) with the given outcome. 0, or -1 with errno when closed.
    int Post(Overlapped* overlapped, std::uint32_t bytes, std::uintptr_t key);
    // Takes one completion, waiting at most the milliseconds (negative: without limit).
    EWait Wait(std::int32_t milliseconds, SCompletion& completion);

    // Start calls: 1 when the outcome is already queued, 0 when the operation waits for its
    // socket, -1 with errno when nothing was started (the socket is not associated or already
    // closed through the port). The record must not be in use by another operation.
    //
    // Accept: the connection lands on the reserved descriptor (made by the caller, replaced by
    // the accepted one; without it, or when descriptors run out, the accepted one keeps its own
    // number). With firstDataLength above 0 the accept completes once that much room has received
    // the connection's first bytes (or the peer closed), and the new socket stays associated.
    int StartAccept(SocketHandle listener, Overlapped& operation, SocketHandle reserved, void* buffer,
                    std::uint32_t firstDataLength);
    // Completes with the bytes read, 0 at the end of the stream.
    int StartRead(SocketHandle socket, Overlapped& operation, void* buffer, std::uint32_t length);
    // Completes once some bytes went out: the count may be below the length.
    int StartWrite(SocketHandle socket, Overlapped& operation, const void* data, std::uint32_t length);
    // Completes with the datagram's whole size, even when that exceeds the length and the rest
    // was cut off.
    int StartReceiveFrom(SocketHandle socket, Overlapped& operation, void* buffer, std::uint32_t length);
    int StartSendTo(SocketHandle socket, Overlapped& operation, const void* data, std::uint32_t length,
                    const sockaddr_in& target);
    // A refused or failed connection completes with its error, never as connected.
    int StartConnect(SocketHandle socket, Overlapped& operation, const sockaddr_in& target);

    // Both directions; the socket stays open and associated. shutdown()'s result.
    int ShutdownSocket(SocketHandle socket);
    // Also closes sockets the port does not know. close()'s result.
    int CloseSocket(SocketHandle socket);

    using Discard = std::function<void(Overlapped*)>;
    // Ends the port: threads in Wait return eFailed, every queued record and every pending
    // operation goes to discard (queued ones first, in order) instead of completing. Sockets stay
    // open. 0, or -1 when the port was not open.
    int Close(const Discard& discard);

private:
    class OverlappedList {
    public:
        bool Empty() const { return !m_head; }
        Overlapped* Front() const { return m_head; }
        void PushBack(Overlapped* overlapped);
        Overlapped* PopFront();
        void Append(OverlappedList& other);
        std::size_t Size() const;

    private:
        Overlapped* m_head = nullptr;
        Overlapped* m_tail = nullptr;
    };

    struct SSocket {
        std::mutex mutex;
        SocketHandle socket = INVALID_SOCKET_HANDLE;
        std::uint32_t generation = 0;
        // Accepts, reads and datagram receives; writes, datagram sends and connects.
        OverlappedList reads;
        OverlappedList writes;
        bool closed = false;
    };
    using SocketPtr = std::shared_ptr<SSocket>;

    enum class EAttempt { eDone, eWouldBlock, eMoved };

    int _Start(SocketHandle socket, Overlapped& operation, EPortOperation kind, void* buffer, std::uint32_t length);
    SocketPtr _Find(SocketHandle socket) const;
    SocketPtr _AddSocket(SocketHandle socket);
    SocketPtr _Forget(SocketHandle socket);
    EAttempt _Attempt(Overlapped& operation);
    EAttempt _AttemptAccept(Overlapped& operation);
    EAttempt _AttemptConnect(Overlapped& operation);
    EAttempt _AwaitFirstData(Overlapped& operation);
    // Runs the parked operations at the front of the list until one would block.
    void _RunParked(OverlappedList& parked, OverlappedList& done, std::size_t& finished);
    static void _Abort(SSocket& entry, OverlappedList& aborted);
    std::size_t _Poll(std::int32_t milliseconds, OverlappedList& done, bool& failed);
    // Queues finished records; `finished` of them had been parked.
    void _Deliver(OverlappedList& done, std::size_t finished);
    void _Parked();
    // The queue holds work: true when an idle thread is to be notified once m_mutex is released;
    // the thread inside epoll_wait is woken here. Called with m_mutex held.
    bool _Announce();
    // The front of the queue; passOn tells the caller to wake an idle thread once unlocked.
    bool _Pop(SCompletion& completion, bool& passOn);
    void _WakePoller();

    std::uint32_t m_concurrency = 0;
    int m_epoll = -1;
    int m_wakeFd = -1;

    mutable std::mutex m_tableMutex;
    std::unordered_map<SocketHandle, SocketPtr> m_sockets;
    std::atomic<std::uint32_t> m_nextGeneration{1};

    // Guards everything below.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    OverlappedList m_queue;
    bool m_open = false;
    // Operations parked on sockets: someone must watch epoll while there are any.
    std::size_t m_parked = 0;
    bool m_polling = false;
    bool m_wakeSent = false;
    std::size_t m_idle = 0;
};

} // namespace Network
