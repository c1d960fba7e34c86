#include "network/posix/Reactor_Select.h"

#include "engine/core/Clock.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <span>
#include <string>

namespace Network {

namespace {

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

std::atomic<std::int32_t> g_capacity{CReactor_Select::kDefaultCapacity};

std::string Formatted(const char* format, int first, int second = 0)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

} // namespace

void SetSelectBackendCapacity(std::int32_t entries)
{
    g_capacity.store(entries < 0 ? CReactor_Select::kDefaultCapacity : entries, std::memory_order_relaxed);
}

std::int32_t GetSelectBackendCapacity()
{
    return g_capacity.load(std::memory_order_relaxed);
}

CReactor_Select::CReactor_Select(std::int32_t capacity) : _capacity(std::max(capacity, 0))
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
    for (SSlot& slot : _slots) {
        if (slot.item)
            slot.item->backendSlot = -1;
    }
    _slots.clear();
    _changed.clear();
    _ready.clear();
    _itemCount = 0;
    _lowestFree = 0;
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
    for (std::size_t slot = 0; slot < _slots.size(); ++slot) {
        _slots[slot].record.events = 0;
        _slots[slot].record.revents = 0;
        if (_slots[slot].item)
            _Mark(_changed, static_cast<std::int32_t>(slot));
    }
    return 0;
}

void CReactor_Select::_Mark(SlotSet& set, std::int32_t slot)
{
    const auto word = static_cast<std::size_t>(slot) / 64;
    if (word >= set.size())
        set.resize(word + 1, 0);
    set[word] |= std::uint64_t{1} << (slot % 64);
}

void CReactor_Select::_Unmark(SlotSet& set, std::int32_t slot)
{
    const auto word = static_cast<std::size_t>(slot) / 64;
    if (word < set.size())
        set[word] &= ~(std::uint64_t{1} << (slot % 64));
}

std::int32_t CReactor_Select::FindSlot(const SEventItem* item) const
{
    if (!item || item->backendSlot < 0 || item->backendSlot >= static_cast<std::int32_t>(_slots.size()))
        return -1;
    return _slots[static_cast<std::size_t>(item->backendSlot)].item == item ? item->backendSlot : -1;
}

std::int32_t CReactor_Select::_TakeFreeSlot()
{
    while (_lowestFree < static_cast<std::int32_t>(_slots.size()) && _slots[static_cast<std::size_t>(_lowestFree)].item)
        ++_lowestFree;
    if (_lowestFree == static_cast<std::int32_t>(_slots.size()))
        _slots.emplace_back();
    return _lowestFree++;
}

void CReactor_Select::_FreeSlot(std::int32_t slot)
{
    SSlot& freed = _slots[static_cast<std::size_t>(slot)];
    // The number may name another descriptor once this one is closed.
    if (freed.record.fd == _edgeTriggered)
        _edgeTriggered = -1;
    freed.item->backendSlot = -1;
    freed = SSlot{};
    _Unmark(_changed, slot);
    --_itemCount;
    _lowestFree = std::min(_lowestFree, slot);
    while (!_slots.empty() && !_slots.back().item)
        _slots.pop_back();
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
        if (_capacity > 0 && _itemCount >= _capacity) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to register select event of handle, FD size exceeded. handle: " +
                                                std::to_string(item->handle));
            return -1;
        }
        slot = _TakeFreeSlot();
        SSlot& taken = _slots[static_cast<std::size_t>(slot)];
        taken.item = item;
        taken.record = pollfd{static_cast<int>(item->handle), 0, 0};
        item->backendSlot = slot;
        ++_itemCount;
    }
    pollfd& record = _slots[static_cast<std::size_t>(slot)].record;
    record.events = static_cast<short>(record.events | PollInterest(events));
    _Mark(_changed, slot);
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
    pollfd& record = _slots[static_cast<std::size_t>(slot)].record;
    record.events = static_cast<short>(record.events & ~PollInterest(events));
    _Mark(_changed, slot);
    if ((item->events & kSocketEvents & ~events) == 0) {
        // At once, while the socket is still open: its handler may close it right after this.
        _LeaveSet(slot);
        _FreeSlot(slot);
    }
    return 0;
}

void CReactor_Select::_LeaveSet(std::int32_t slot)
{
    SSlot& left = _slots[static_cast<std::size_t>(slot)];
    if (left.applied < 0)
        return;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, left.record.fd, nullptr);
    left.applied = -1;
}

void CReactor_Select::_SyncInterest()
{
    for (std::size_t word = 0; word < _changed.size(); ++word) {
        std::uint64_t stillChanged = 0;
        for (std::uint64_t bits = _changed[word]; bits; bits &= bits - 1) {
            const auto slot = static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            SSlot& changed = _slots[static_cast<std::size_t>(slot)];
            pollfd& record = changed.record;
            if (record.events == 0) {
                _LeaveSet(slot);
                continue;
            }
            if (record.events == changed.applied)
                continue;
            epoll_event interest{};
            interest.events = static_cast<std::uint32_t>(record.events) | (record.fd == _edgeTriggered ? EPOLLET : 0u);
            interest.data.u32 = static_cast<std::uint32_t>(slot);
            int result = ::epoll_ctl(_epoll, changed.applied < 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, record.fd, &interest);
            // The set and the slot may disagree on membership when the descriptor was closed and
            // opened again, or is shared with another slot: the other operation then does it.
            if (result != 0 && (errno == EEXIST || errno == ENOENT))
                result = ::epoll_ctl(_epoll, errno == EEXIST ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, record.fd, &interest);
            if (result == 0) {
                changed.applied = record.events;
                continue;
            }
            // Not a descriptor (poll: invalid), or one that epoll cannot watch, such as a regular
            // file (poll: always ready both ways).
            changed.applied = -1;
            record.revents = errno == EPERM ? static_cast<short>(POLLIN | POLLOUT) : static_cast<short>(POLLNVAL);
            _Mark(_ready, slot);
            stillChanged |= std::uint64_t{1} << (slot % 64);
        }
        _changed[word] = stillChanged;
    }
}

std::int32_t CReactor_Select::Dispatch(const timeval* wait)
{
    // Empty between dispatches: the interest step may mark slots it could not hand to the set.
    _SyncInterest();
    const bool anyReady = std::any_of(_ready.begin(), _ready.end(), [](std::uint64_t word) { return word != 0; });
    _reported.resize(std::max<std::size_t>(kDefaultCapacity, _slots.size()));
    const int count = ::epoll_wait(_epoll, _reported.data(), static_cast<int>(_reported.size()),
                                   anyReady ? 0 : PollTimeout(wait));
    if (count < 0) {
        std::fill(_ready.begin(), _ready.end(), 0);
        if (errno == EINTR)
            return 0;
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "select dispatch failed.");
        return -1;
    }
    for (const epoll_event& event : std::span(_reported.data(), static_cast<std::size_t>(count))) {
        const std::uint32_t slot = event.data.u32;
        _slots[slot].record.revents = static_cast<short>(event.events & kReportedEvents);
        _Mark(_ready, static_cast<std::int32_t>(slot));
    }
    _reactor->_processSignals();
    _reactor->_processTimeouts();
    // Activation only queues: no handler runs, so the slots stand still meanwhile.
    for (std::size_t word = 0; word < _ready.size(); ++word) {
        for (std::uint64_t bits = _ready[word]; bits; bits &= bits - 1) {
            const auto slot = static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            _ActivateReady(slot);
            _slots[static_cast<std::size_t>(slot)].record.revents = 0;
        }
        _ready[word] = 0;
    }
    return 0;
}

void CReactor_Select::_ActivateReady(std::int32_t slot)
{
    const SSlot& ready = _slots[static_cast<std::size_t>(slot)];
    SEventItem* item = ready.item;
    if (!item)
        return;
    const short reported = ready.record.revents;
    const short interest = ready.record.events;
    const bool readable = (interest & POLLIN) && (reported & kReadableEvents);
    const bool writable = (interest & POLLOUT) && (reported & kWritableEvents);
    if (readable && (item->events & kSocketEvents))
        _reactor->ActiveEvent(item, EV_READ);
    if (writable && (item->events & kSocketEvents))
        _reactor->ActiveEvent(item, EV_WRITE);
}

} // namespace Network
