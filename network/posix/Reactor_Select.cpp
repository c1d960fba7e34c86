#include "network/posix/Reactor_Select.h"

#include "engine/core/Clock.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

namespace Network {

namespace {

constexpr std::uint16_t kSocketEvents = EV_READ | EV_WRITE;
// What select() would report readable or writable: hang-ups and errors wake both directions, so
// the handler sees the failure on its next read or write.
constexpr short kReadableEvents = POLLIN | POLLPRI | POLLHUP | POLLERR | POLLNVAL;
constexpr short kWritableEvents = POLLOUT | POLLHUP | POLLERR | POLLNVAL;
// The epoll bits the backend reads are poll's bits under other names.
static_assert(EPOLLIN == POLLIN && EPOLLPRI == POLLPRI && EPOLLOUT == POLLOUT && EPOLLERR == POLLERR &&
              EPOLLHUP == POLLHUP);
constexpr std::uint32_t kReportedEvents = EPOLLIN | EPOLLPRI | EPOLLOUT | EPOLLERR | EPOLLHUP;

short PollInterest(std::uint16_t events)
{
    return static_cast<short>(((events & EV_READ) ? POLLIN : 0) | ((events & EV_WRITE) ? POLLOUT : 0));
}

// poll() takes real milliseconds; the wait is a span of the engine clock, which tests and sped-up
// runs scale.
int PollTimeout(const timeval* wait)
{
    if (!wait)
        return -1;
    const auto span = std::chrono::microseconds(wait->tv_sec * kMicrosecondsPerSecond + wait->tv_usec);
    const auto real = Tamsel::GetClock().ToRealDuration(span);
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(real).count();
    if (milliseconds <= 0)
        return 0;
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

std::string Formatted(const char* format, int first, int second = 0)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

} // namespace

CReactor_Select::CReactor_Select()
{
    Init(nullptr);
}

CReactor_Select::~CReactor_Select()
{
    if (_epoll >= 0)
        ::close(_epoll);
}

std::int32_t CReactor_Select::Init(Reactor* reactor)
{
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot) {
        _pollSet[slot] = pollfd{-1, 0, 0};
        _applied[slot] = -1;
        _items[slot] = nullptr;
    }
    _changed = 0;
    _ready = 0;
    _itemCount = 0;
    _slotsInUse = 0;
    _edgeTriggered = -1;
    if (_epoll >= 0)
        ::close(_epoll);
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (_epoll < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "select backend cannot create its wait set, errno " + std::to_string(errno));
        return -1;
    }
    if (!reactor)
        return -1;
    _reactor = reactor;
    return 0;
}

// Empties the interest; the slots keep their entries.
std::int32_t CReactor_Select::Clear()
{
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot) {
        _pollSet[slot].events = 0;
        _pollSet[slot].revents = 0;
        if (_items[slot])
            _MarkChanged(slot);
    }
    return 0;
}

std::int32_t CReactor_Select::FindSlot(const SEventItem* item) const
{
    for (std::int32_t slot = 0; slot < _slotsInUse; ++slot)
        if (_items[slot] == item)
            return slot;
    return -1;
}

std::int32_t CReactor_Select::RegisterEvent(SEventItem* item, std::uint16_t events)
{
    if (!item)
        return -1;
    if (!(events & kSocketEvents)) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, Formatted("Can not register such Event[%d]", events));
        return -1;
    }
    std::int32_t slot = FindSlot(item);
    if (slot < 0) {
        if (_itemCount >= kMaxSlots) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to register select event of handle, FD size exceeded. handle: " +
                                   std::to_string(item->handle));
            return -1;
        }
        slot = 0;
        while (_items[slot])
            ++slot;
        _items[slot] = item;
        _pollSet[slot] = pollfd{static_cast<int>(item->handle), 0, 0};
        ++_itemCount;
        if (slot >= _slotsInUse)
            _slotsInUse = slot + 1;
    }
    _pollSet[slot].events = static_cast<short>(_pollSet[slot].events | PollInterest(events));
    _MarkChanged(slot);
    return 0;
}

std::int32_t CReactor_Select::UnregisterEvent(SEventItem* item, std::uint16_t events)
{
    if (!item)
        return -1;
    if (!(events & kSocketEvents)) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, Formatted("unregister event, no such Event[%d] of handle[%d].", events,
                                       static_cast<int>(item->handle)));
        return -1;
    }
    const std::int32_t slot = FindSlot(item);
    if (slot < 0) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, Formatted("Failed to unregister select event. handle[%d] has not registered.",
                                       static_cast<int>(item->handle)));
        return -1;
    }
    _pollSet[slot].events = static_cast<short>(_pollSet[slot].events & ~PollInterest(events));
    _MarkChanged(slot);
    if ((item->events & kSocketEvents & ~events) == 0) {
        // At once, while the socket is still open: its handler may close it right after this.
        _LeaveSet(slot);
        // The number may name another descriptor once this one is closed.
        if (_pollSet[slot].fd == _edgeTriggered)
            _edgeTriggered = -1;
        _items[slot] = nullptr;
        _pollSet[slot] = pollfd{-1, 0, 0};
        _changed &= ~(std::uint64_t{1} << slot);
        --_itemCount;
        while (_slotsInUse > 0 && !_items[_slotsInUse - 1])
            --_slotsInUse;
    }
    return 0;
}

void CReactor_Select::_LeaveSet(std::int32_t slot)
{
    if (_applied[slot] < 0)
        return;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, _pollSet[slot].fd, nullptr);
    _applied[slot] = -1;
}

void CReactor_Select::_SyncInterest()
{
    std::uint64_t pending = _changed;
    while (pending) {
        const auto slot = static_cast<std::int32_t>(std::countr_zero(pending));
        const std::uint64_t bit = std::uint64_t{1} << slot;
        pending &= pending - 1;
        pollfd& record = _pollSet[slot];
        if (record.events == 0) {
            _LeaveSet(slot);
            _changed &= ~bit;
            continue;
        }
        if (record.events == _applied[slot]) {
            _changed &= ~bit;
            continue;
        }
        epoll_event interest{};
        interest.events = static_cast<std::uint32_t>(record.events) | (record.fd == _edgeTriggered ? EPOLLET : 0u);
        interest.data.u32 = static_cast<std::uint32_t>(slot);
        int result = ::epoll_ctl(_epoll, _applied[slot] < 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, record.fd, &interest);
        // The set and the slot may disagree on membership when the descriptor was closed and
        // opened again, or is shared with another slot: the other operation then does it.
        if (result != 0 && (errno == EEXIST || errno == ENOENT))
            result = ::epoll_ctl(_epoll, errno == EEXIST ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, record.fd, &interest);
        if (result == 0) {
            _applied[slot] = record.events;
            _changed &= ~bit;
            continue;
        }
        // Not a descriptor (poll: invalid), or one that epoll cannot watch, such as a regular
        // file (poll: always ready both ways).
        _applied[slot] = -1;
        record.revents = errno == EPERM ? static_cast<short>(POLLIN | POLLOUT) : static_cast<short>(POLLNVAL);
        _ready |= bit;
    }
}

std::int32_t CReactor_Select::Dispatch(const timeval* wait)
{
    _ready = 0;
    _SyncInterest();
    epoll_event reported[kMaxSlots];
    const int count = ::epoll_wait(_epoll, reported, kMaxSlots, _ready ? 0 : PollTimeout(wait));
    if (count < 0) {
        _ready = 0;
        if (errno == EINTR)
            return 0;
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "select dispatch failed.");
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint32_t slot = reported[i].data.u32;
        _pollSet[slot].revents = static_cast<short>(reported[i].events & kReportedEvents);
        _ready |= std::uint64_t{1} << slot;
    }
    _reactor->_processSignals();
    _reactor->_processTimeouts();
    while (_ready) {
        const auto slot = static_cast<std::int32_t>(std::countr_zero(_ready));
        _ready &= _ready - 1;
        _ActivateReady(slot);
        _pollSet[slot].revents = 0;
    }
    return 0;
}

void CReactor_Select::_ActivateReady(std::int32_t slot)
{
    SEventItem* item = _items[slot];
    const short reported = _pollSet[slot].revents;
    if (!item)
        return;
    const short interest = _pollSet[slot].events;
    const bool readable = (interest & POLLIN) && (reported & kReadableEvents);
    const bool writable = (interest & POLLOUT) && (reported & kWritableEvents);
    if (readable && (item->events & kSocketEvents))
        _reactor->ActiveEvent(item, EV_READ);
    if (writable && (item->events & kSocketEvents))
        _reactor->ActiveEvent(item, EV_WRITE);
}

} // namespace Network
