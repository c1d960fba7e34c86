#include "network/ProtocolType.h"

#include <array>

namespace Network {

namespace {
constexpr std::array<const char*, eProtocolUnknown> kNames = {"TCP", "TCPS", "TCPRaw", "HTTP", "HTTPS", "UDP", "RUDP"};
}

const char* ProtocolTypeToString(std::int32_t protocol)
{
    if (protocol < 0 || protocol >= eProtocolUnknown)
        return "Unknown";
    return kNames[static_cast<std::size_t>(protocol)];
}

ProtocolType ProtocolTypeFromString(const Tamsel::String& name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<ProtocolType>(i);
    }
    return eProtocolUnknown;
}

} // namespace Network
