#include "network/posix/CompletionPort.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>

namespace Network {

namespace {

constexpr int kMaxEvents = 64;
// epoll data of the wake-up descriptor; sockets carry their generation in the upper half, which
// is never 0.
constexpr std::uint64_t kWakeData = 0;

std::uint64_t EventData(SocketHandle socket, std::uint32_t generation)
{
    return (std::uint64_t{generation} << 32) | static_cast<std::uint32_t>(socket);
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up so that a wait never ends early.
std::int32_t RemainingMilliseconds(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return static_cast<std::int32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

// ---- OverlappedList ----------------------------------------------------------------------------

void CompletionPort::OverlappedList::PushBack(Overlapped* overlapped)
{
    overlapped->m_next = nullptr;
    if (m_tail)
        m_tail->m_next = overlapped;
    else
        m_head = overlapped;
    m_tail = overlapped;
}

Overlapped* CompletionPort::OverlappedList::PopFront()
{
    Overlapped* front = m_head;
    if (!front)
        return nullptr;
    m_head = front->m_next;
    if (!m_head)
        m_tail = nullptr;
    front->m_next = nullptr;
    return front;
}

void CompletionPort::OverlappedList::Append(OverlappedList& other)
{
    if (!other.m_head)
        return;
    if (m_tail)
        m_tail->m_next = other.m_head;
    else
        m_head = other.m_head;
    m_tail = other.m_tail;
    other.m_head = other.m_tail = nullptr;
}

std::size_t CompletionPort::OverlappedList::Size() const
{
    std::size_t size = 0;
    for (const Overlapped* node = m_head; node; node = node->m_next)
        ++size;
    return size;
}

// ---- Life --------------------------------------------------------------------------------------

CompletionPort::~CompletionPort()
{
    Close(nullptr);
}

int CompletionPort::Create(std::uint32_t concurrency)
{
    std::lock_guard lock(m_mutex);
    if (m_open) {
        errno = EBUSY;
        return -1;
    }
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0)
        return -1;
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeData;
    if (wake < 0 || ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &event) != 0) {
        const int error = errno;
        if (wake >= 0)
            ::close(wake);
        ::close(epoll);
        errno = error;
        return -1;
    }
    m_epoll = epoll;
    m_wakeFd = wake;
    m_concurrency = concurrency;
    m_open = true;
    m_parked = 0;
    m_polling = false;
    m_wakeSent = false;
    return 0;
}

bool CompletionPort::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int CompletionPort::Close(const Discard& discard)
{
    std::unique_lock lock(m_mutex);
    if (!m_open)
        return -1;
    m_open = false;
    m_changed.notify_all();
    if (m_polling) {
        _WakePoller();
        m_changed.wait(lock, [this] { return !m_polling; });
    }
    OverlappedList dropped;
    dropped.Append(m_queue);
    m_parked = 0;
    lock.unlock();

    std::unordered_map<SocketHandle, SocketPtr> sockets;
    {
        std::lock_guard table(m_tableMutex);
        sockets.swap(m_sockets);
    }
    for (auto& [socket, entry] : sockets) {
        std::lock_guard guard(entry->mutex);
        _Abort(*entry, dropped);
    }
    {
        std::lock_guard table(m_tableMutex);
        ::close(m_wakeFd);
        ::close(m_epoll);
        m_wakeFd = m_epoll = -1;
    }

    while (Overlapped* overlapped = dropped.PopFront()) {
        if (overlapped->m_portOwned)
            delete overlapped;
        else if (discard)
            discard(overlapped);
    }
    return 0;
}

// ---- Sockets -----------------------------------------------------------------------------------

CompletionPort::SocketPtr CompletionPort::_Find(SocketHandle socket) const
{
    std::lock_guard lock(m_tableMutex);
    const auto found = m_sockets.find(socket);
    return found == m_sockets.end() ? SocketPtr() : found->second;
}

bool CompletionPort::IsAssociated(SocketHandle socket) const
{
    return _Find(socket) != nullptr;
}

CompletionPort::SocketPtr CompletionPort::_AddSocket(SocketHandle socket)
{
    if (SockUtil::SetNonBlocking(socket) != 0)
        return {};
    auto entry = std::make_shared<SSocket>();
    entry->socket = socket;
    do
        entry->generation = m_nextGeneration.fetch_add(1, std::memory_order_relaxed);
    while (entry->generation == 0);
    // Edge-triggered: every parked operation is retried on each change of readiness, and a new
    // operation is tried at once, so no level needs to be watched between them.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = EventData(socket, entry->generation);
    SocketPtr stale;
    {
        std::lock_guard lock(m_tableMutex);
        if (m_epoll < 0) {
            errno = EBADF;
            return {};
        }
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
            if (errno != EEXIST)
                return {};
            const auto found = m_sockets.find(socket);
            if (found != m_sockets.end())
                return found->second;
            errno = EEXIST;
            return {};
        }
        // epoll did not know the descriptor, so an entry under its number belongs to a socket
        // that was closed behind the port's back: its operations can never finish.
        SocketPtr& slot = m_sockets[socket];
        stale = std::move(slot);
        slot = entry;
    }
    if (stale) {
        OverlappedList aborted;
        {
            std::lock_guard guard(stale->mutex);
            stale->closed = true;
            _Abort(*stale, aborted);
        }
        _Deliver(aborted, aborted.Size());
    }
    return entry;
}

CompletionPort::SocketPtr CompletionPort::_Forget(SocketHandle socket)
{
    std::lock_guard lock(m_tableMutex);
    const auto found = m_sockets.find(socket);
    if (found == m_sockets.end())
        return {};
    SocketPtr entry = std::move(found->second);
    m_sockets.erase(found);
    return entry;
}

int CompletionPort::Associate(SocketHandle socket)
{
    if (socket < 0) {
        errno = EBADF;
        return -1;
    }
    if (!IsOpen()) {
        errno = EBADF;
        return -1;
    }
    return _AddSocket(socket) ? 0 : -1;
}

int CompletionPort::SetBlocking(SocketHandle) const
{
    return 0;
}

void CompletionPort::_Abort(SSocket& entry, OverlappedList& aborted)
{
    for (OverlappedList* parked : {&entry.reads, &entry.writes}) {
        while (Overlapped* operation = parked->PopFront()) {
            operation->m_bytes = 0;
            operation->m_error = EIoError::eAborted;
            aborted.PushBack(operation);
        }
    }
}

int CompletionPort::ShutdownSocket(SocketHandle socket)
{
    const SocketPtr entry = _Find(socket);
    if (!entry)
        return ::shutdown(socket, SHUT_RDWR);
    OverlappedList aborted;
    int result;
    {
        std::lock_guard guard(entry->mutex);
        result = ::shutdown(socket, SHUT_RDWR);
        _Abort(*entry, aborted);
    }
    const int error = errno;
    _Deliver(aborted, aborted.Size());
    errno = error;
    return result;
}

int CompletionPort::CloseSocket(SocketHandle socket)
{
    const SocketPtr entry = _Forget(socket);
    if (!entry)
        return ::close(socket);
    OverlappedList aborted;
    {
        // Once marked, no thread runs a system call on the descriptor any more, and the number
        // is no longer found: the close below can hand it to the next socket safely.
        std::lock_guard guard(entry->mutex);
        entry->closed = true;
        _Abort(*entry, aborted);
    }
    {
        std::lock_guard lock(m_tableMutex);
        if (m_epoll >= 0)
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    }
    const int result = ::close(socket);
    const int error = errno;
    _Deliver(aborted, aborted.Size());
    errno = error;
    return result;
}

// ---- Operations --------------------------------------------------------------------------------

int CompletionPort::StartAccept(SocketHandle listener, Overlapped& operation, SocketHandle reserved, void* buffer,
                                std::uint32_t firstDataLength)
{
    operation.m_acceptSocket = reserved;
    return _Start(listener, operation, EPortOperation::eAccept, buffer, firstDataLength);
}

int CompletionPort::StartRead(SocketHandle socket, Overlapped& operation, void* buffer, std::uint32_t length)
{
    return _Start(socket, operation, EPortOperation::eRead, buffer, length);
}

int CompletionPort::StartWrite(SocketHandle socket, Overlapped& operation, const void* data, std::uint32_t length)
{
    return _Start(socket, operation, EPortOperation::eWrite, const_cast<void*>(data), length);
}

int CompletionPort::StartReceiveFrom(SocketHandle socket, Overlapped& operation, void* buffer, std::uint32_t length)
{
    return _Start(socket, operation, EPortOperation::eReceiveFrom, buffer, length);
}

int CompletionPort::StartSendTo(SocketHandle socket, Overlapped& operation, const void* data, std::uint32_t length,
                                const sockaddr_in& target)
{
    operation.m_peer = target;
    return _Start(socket, operation, EPortOperation::eSendTo, const_cast<void*>(data), length);
}

int CompletionPort::StartConnect(SocketHandle socket, Overlapped& operation, const sockaddr_in& target)
{
    operation.m_peer = target;
    return _Start(socket, operation, EPortOperation::eConnect, nullptr, 0);
}

int CompletionPort::_Start(SocketHandle socket, Overlapped& operation, EPortOperation kind, void* buffer,
                           std::uint32_t length)
{
    operation.m_operation = kind;
    operation.m_buffer = static_cast<std::uint8_t*>(buffer);
    operation.m_length = length;
    operation.m_socket = socket;
    operation.m_stage = 0;
    operation.m_bytes = 0;
    operation.m_error = EIoError::eSuccess;
    operation.m_key = 0;
    operation.m_next = nullptr;
    const SocketPtr entry = _Find(socket);
    if (!entry) {
        errno = EBADF;
        return -1;
    }
    const bool reading = operation.m_operation == EPortOperation::eAccept
                         || operation.m_operation == EPortOperation::eRead
                         || operation.m_operation == EPortOperation::eReceiveFrom;
    std::unique_lock guard(entry->mutex);
    if (entry->closed) {
        errno = EBADF;
        return -1;
    }
    OverlappedList& parked = reading ? entry->reads : entry->writes;
    // Behind operations already waiting, this one waits too: the direction keeps its order.
    const EAttempt attempt = parked.Empty() ? _Attempt(operation) : EAttempt::eWouldBlock;
    if (attempt == EAttempt::eWouldBlock)
        parked.PushBack(&operation);
    guard.unlock();
    switch (attempt) {
    case EAttempt::eDone: {
        OverlappedList done;
        done.PushBack(&operation);
        _Deliver(done, 0);
        return 1;
    }
    case EAttempt::eWouldBlock:
    case EAttempt::eMoved:
        _Parked();
        return 0;
    }
    return 0;
}

CompletionPort::EAttempt CompletionPort::_Attempt(Overlapped& operation)
{
    const SocketHandle socket = operation.m_socket;
    for (;;) {
        ssize_t result = 0;
        switch (operation.m_operation) {
        case EPortOperation::eAccept:
            if (operation.m_stage == 0)
                return _AttemptAccept(operation);
            result = ::recv(socket, operation.m_buffer, operation.m_length, 0);
            break;
        case EPortOperation::eConnect:
            return _AttemptConnect(operation);
        case EPortOperation::eRead:
            result = ::recv(socket, operation.m_buffer, operation.m_length, 0);
            break;
        case EPortOperation::eWrite:
            result = ::send(socket, operation.m_buffer, operation.m_length, MSG_NOSIGNAL);
            break;
        case EPortOperation::eReceiveFrom: {
            // MSG_TRUNC: the size of the whole datagram, so the owner sees when it was cut off.
            socklen_t length = sizeof(operation.m_peer);
            result = ::recvfrom(socket, operation.m_buffer, operation.m_length, MSG_TRUNC,
                                reinterpret_cast<sockaddr*>(&operation.m_peer), &length);
            break;
        }
        case EPortOperation::eSendTo:
            result = ::sendto(socket, operation.m_buffer, operation.m_length, MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&operation.m_peer), sizeof(operation.m_peer));
            break;
        case EPortOperation::ePosted:
            return EAttempt::eDone;
        }
        if (result >= 0) {
            operation.m_bytes = static_cast<std::uint32_t>(result);
            return EAttempt::eDone;
        }
        if (errno == EINTR)
            continue;
        if (WouldBlock(errno))
            return EAttempt::eWouldBlock;
        operation.m_error = IoErrorFromErrno(errno);
        return EAttempt::eDone;
    }
}

CompletionPort::EAttempt CompletionPort::_AttemptAccept(Overlapped& operation)
{
    for (;;) {
        socklen_t length = sizeof(operation.m_peer);
        SocketHandle accepted = ::accept4(operation.m_socket, reinterpret_cast<sockaddr*>(&operation.m_peer), &length,
                                          SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0 && (errno == EMFILE || errno == ENFILE) && operation.m_acceptSocket >= 0) {
            // The reserved descriptor makes room for the connection itself.
            ::close(operation.m_acceptSocket);
            operation.m_acceptSocket = INVALID_SOCKET_HANDLE;
            continue;
        }
        if (accepted < 0) {
            // A connection reset before it was taken is not this accept's: wait for the next.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (WouldBlock(errno))
                return EAttempt::eWouldBlock;
            operation.m_error = IoErrorFromErrno(errno);
            return EAttempt::eDone;
        }
        if (operation.m_acceptSocket >= 0 && ::dup3(accepted, operation.m_acceptSocket, O_CLOEXEC) >= 0)
            ::close(accepted);
        else
            operation.m_acceptSocket = accepted;
        length = sizeof(operation.m_local);
        ::getsockname(operation.m_acceptSocket, reinterpret_cast<sockaddr*>(&operation.m_local), &length);
        if (operation.m_length == 0)
            return EAttempt::eDone;
        return _AwaitFirstData(operation);
    }
}

CompletionPort::EAttempt CompletionPort::_AwaitFirstData(Overlapped& operation)
{
    operation.m_stage = 1;
    operation.m_socket = operation.m_acceptSocket;
    const SocketPtr entry = _AddSocket(operation.m_socket);
    if (!entry) {
        operation.m_error = IoErrorFromErrno(errno);
        return EAttempt::eDone;
    }
    // The socket is new: nobody else can hold its entry yet.
    std::lock_guard guard(entry->mutex);
    const EAttempt attempt = _Attempt(operation);
    if (attempt != EAttempt::eWouldBlock)
        return attempt;
    entry->reads.PushBack(&operation);
    return EAttempt::eMoved;
}

CompletionPort::EAttempt CompletionPort::_AttemptConnect(Overlapped& operation)
{
    const SocketHandle socket = operation.m_socket;
    if (operation.m_stage == 0) {
        operation.m_stage = 1;
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&operation.m_peer), sizeof(operation.m_peer)) == 0)
            return EAttempt::eDone;
        // Interrupted, the connection still goes on in the background.
        if (errno == EINPROGRESS || errno == EINTR)
            return EAttempt::eWouldBlock;
        operation.m_error = IoErrorFromErrno(errno);
        return EAttempt::eDone;
    }
    if (const int error = SockUtil::GetSocketError(socket)) {
        operation.m_error = IoErrorFromErrno(error);
        return EAttempt::eDone;
    }
    // No error yet is not a connection yet: readiness may be stale (a fresh socket reports a
    // hang-up before it connects). Only a peer name proves the connection.
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
        return EAttempt::eDone;
    if (errno == ENOTCONN)
        return EAttempt::eWouldBlock;
    operation.m_error = IoErrorFromErrno(errno);
    return EAttempt::eDone;
}

void CompletionPort::_RunParked(OverlappedList& parked, OverlappedList& done, std::size_t& finished)
{
    while (Overlapped* operation = parked.Front()) {
        const EAttempt attempt = _Attempt(*operation);
        if (attempt == EAttempt::eWouldBlock)
            return;
        parked.PopFront();
        if (attempt == EAttempt::eDone) {
            done.PushBack(operation);
            ++finished;
        }
    }
}

// ---- Completions -------------------------------------------------------------------------------

int CompletionPort::Post(Overlapped* overlapped, std::uint32_t bytes, std::uintptr_t key)
{
    std::unique_lock lock(m_mutex);
    if (!m_open) {
        errno = EBADF;
        return -1;
    }
    Overlapped* record = overlapped;
    if (!record) {
        record = new Overlapped();
        record->m_portOwned = true;
    }
    record->m_operation = EPortOperation::ePosted;
    record->m_bytes = bytes;
    record->m_key = key;
    record->m_error = EIoError::eSuccess;
    m_queue.PushBack(record);
    const bool notify = _Announce();
    lock.unlock();
    if (notify)
        m_changed.notify_one();
    return 0;
}

void CompletionPort::_WakePoller()
{
    m_wakeSent = true;
    const std::uint64_t one = 1;
    // A full counter still wakes the poller; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof(one));
}

void CompletionPort::_Parked()
{
    std::unique_lock lock(m_mutex);
    ++m_parked;
    // Someone must watch the socket: an idle thread takes over when no one is polling.
    const bool notify = !m_polling && m_idle > 0;
    lock.unlock();
    if (notify)
        m_changed.notify_one();
}

void CompletionPort::_Deliver(OverlappedList& done, std::size_t finished)
{
    if (done.Empty() && finished == 0)
        return;
    std::unique_lock lock(m_mutex);
    m_parked -= std::min(finished, m_parked);
    m_queue.Append(done);
    const bool notify = !m_queue.Empty() && _Announce();
    lock.unlock();
    if (notify)
        m_changed.notify_one();
}

bool CompletionPort::_Announce()
{
    // An idle thread is cheaper to wake than the one inside epoll_wait.
    if (m_idle > 0)
        return true;
    if (m_polling && !m_wakeSent)
        _WakePoller();
    return false;
}

bool CompletionPort::_Pop(SCompletion& completion, bool& passOn)
{
    Overlapped* record = m_queue.PopFront();
    if (!record)
        return false;
    completion.bytes = record->m_bytes;
    completion.key = record->m_key;
    completion.error = record->m_error;
    completion.overlapped = record;
    if (record->m_portOwned) {
        delete record;
        completion.overlapped = nullptr;
    }
    // More work, or sockets nobody watches: pass the turn on to an idle thread.
    passOn = m_idle > 0 && (!m_queue.Empty() || (m_parked > 0 && !m_polling));
    return true;
}

CompletionPort::EWait CompletionPort::Wait(std::int32_t milliseconds, SCompletion& completion)
{
    const bool limited = milliseconds >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limited ? milliseconds : 0);
    bool sweptAtDeadline = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_open) {
            errno = EBADF;
            return EWait::eFailed;
        }
        bool passOn = false;
        if (_Pop(completion, passOn)) {
            lock.unlock();
            if (passOn)
                m_changed.notify_one();
            return EWait::eCompletion;
        }
        const std::int32_t left = limited ? RemainingMilliseconds(deadline) : -1;
        // With no time left, parked operations still get one look without waiting.
        if (m_parked > 0 && !m_polling && !(left == 0 && sweptAtDeadline)) {
            sweptAtDeadline = left == 0;
            m_polling = true;
            lock.unlock();
            OverlappedList done;
            bool failed = false;
            const std::size_t finished = _Poll(left, done, failed);
            const int error = errno;
            lock.lock();
            m_polling = false;
            m_parked -= std::min(finished, m_parked);
            m_queue.Append(done);
            if (!m_open)
                m_changed.notify_all();
            if (failed && m_open && m_queue.Empty()) {
                errno = error;
                return EWait::eFailed;
            }
            continue;
        }
        if (left == 0) {
            if (m_parked > 0 && !m_polling && m_idle > 0)
                m_changed.notify_one();
            return EWait::eTimedOut;
        }
        ++m_idle;
        if (limited)
            m_changed.wait_until(lock, deadline);
        else
            m_changed.wait(lock);
        --m_idle;
    }
}

std::size_t CompletionPort::_Poll(std::int32_t milliseconds, OverlappedList& done, bool& failed)
{
    epoll_event events[kMaxEvents];
    const int count = ::epoll_wait(m_epoll, events, kMaxEvents, milliseconds);
    if (count < 0) {
        failed = errno != EINTR;
        return 0;
    }
    std::size_t finished = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t data = events[i].data.u64;
        if (data == kWakeData) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &value, sizeof(value));
            std::lock_guard lock(m_mutex);
            m_wakeSent = false;
            continue;
        }
        const SocketPtr entry = _Find(static_cast<SocketHandle>(data & 0xffffffffu));
        // A stale event of a socket closed meanwhile, maybe under a number now used again.
        if (!entry || entry->generation != static_cast<std::uint32_t>(data >> 32))
            continue;
        std::lock_guard guard(entry->mutex);
        if (entry->closed)
            continue;
        const std::uint32_t ready = events[i].events;
        if (ready & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            _RunParked(entry->reads, done, finished);
        if (ready & (EPOLLOUT | EPOLLHUP | EPOLLERR))
            _RunParked(entry->writes, done, finished);
    }
    return finished;
}

} // namespace Network
