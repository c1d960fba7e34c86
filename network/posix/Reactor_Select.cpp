#include "network/posix/Reactor_Select.h"

#include "engine/core/Clock.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"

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

std::int32_t CReactor_Select::Init(Reactor* reactor)
{
    for (std::int32_t slot = 0; slot < kMaxSlots; ++slot) {
        _pollSet[slot] = pollfd{-1, 0, 0};
        _items[slot] = nullptr;
    }
    _itemCount = 0;
    _slotsInUse = 0;
    if (!reactor)
        return -1;
    _reactor = reactor;
    return 0;
}

// Empties the interest; the slots keep their entries.
std::int32_t CReactor_Select::Clear()
{
    for (pollfd& record : _pollSet) {
        record.events = 0;
        record.revents = 0;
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
    if ((item->events & kSocketEvents & ~events) == 0) {
        _items[slot] = nullptr;
        _pollSet[slot] = pollfd{-1, 0, 0};
        --_itemCount;
        while (_slotsInUse > 0 && !_items[_slotsInUse - 1])
            --_slotsInUse;
    }
    return 0;
}

std::int32_t CReactor_Select::Dispatch(const timeval* wait)
{
    const int ready = ::poll(_pollSet, static_cast<nfds_t>(_slotsInUse), PollTimeout(wait));
    if (ready < 0) {
        if (errno == EINTR)
            return 0;
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "select dispatch failed.");
        return -1;
    }
    _reactor->_processSignals();
    _reactor->_processTimeouts();
    // poll counts the records with something to report; the scan stops after the last of them.
    std::int32_t remaining = ready;
    for (std::int32_t slot = 0; slot < _slotsInUse && remaining > 0; ++slot) {
        if (_pollSet[slot].revents == 0)
            continue;
        --remaining;
        _ActivateReady(slot);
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
