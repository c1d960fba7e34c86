#pragma once

#include "network/reactor/EventHandler.h"

#include <cstdint>
#include <string>

namespace Network {

// How a reactor waits for its sockets. After each successful wait a backend hands the reactor its
// caught signals, its due timers and then its ready sockets, in that order.
class IReactor_Imp {
public:
    virtual ~IReactor_Imp() = default;

    virtual std::int32_t Init(Reactor* reactor) = 0;
    virtual std::int32_t Clear() = 0;
    // A null wait means no time-out.
    virtual std::int32_t Dispatch(const timeval* wait) = 0;
    virtual std::string GetName() const = 0;
    virtual std::int32_t RegisterEvent(SEventItem* item, std::uint16_t events) = 0;
    virtual std::int32_t UnregisterEvent(SEventItem* item, std::uint16_t events) = 0;
};

} // namespace Network
