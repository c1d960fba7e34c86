#include "network/LinkCloseReason.h"

#include <array>

namespace Network {

const char* LinkCloseReasonToString(std::uint8_t reason)
{
    static constexpr std::array<const char*, 12> kTexts = {
        "Local close actively!",
        "Peer disconnect!",
        "Init read error!",
        "Init write error!",
        "Read error!",
        "Write error!",
        "Invalidate packet format!",
        "Network error!",
        "HeartBeat time out!",
        "Msg count exceeds high water mark!",
        "Network Service is shutdown!",
        "Operation timeout!",
    };
    return reason < kTexts.size() ? kTexts[reason] : "Unknown error!";
}

} // namespace Network
