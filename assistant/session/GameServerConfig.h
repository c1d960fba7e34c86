#pragma once

#include "engine/core/STLAllocator.h"
#include "network/ProtocolType.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Tamsel {
class IConfig;
}

// The game servers the program knows, and the settings that reach them. Each built-in entry can
// be pointed elsewhere in the configuration file:
//
//   [GameServer]
//   GameServer_Shanghai = 127.0.0.1          ; a host, or host:port
//   GameServer_Security = 127.0.0.1:8116
//   ServerKeyFingerprint = <64 hex digits>    ; the encrypted service accepts only this key
//   SessionIV = <32 hex digits>               ; the encrypted sessions' initialisation vector
//
// None of these values is ever logged. The client key lives with the robot ([Main] "ClientKey").

struct SGameServerEntry {
    const char* name;
    Network::ProtocolType protocol;
    std::uint16_t port;
};

inline constexpr const char* kGameServerSection = "GameServer";

// In the order the login and register dialogs offer them; the index is the robot's server index.
inline constexpr std::array<SGameServerEntry, 4> kGameServers{{
    {"GameServer_Shanghai", Network::eProtocolTCP, 8115},
    {"GameServer_Shanghai_2", Network::eProtocolTCP, 8115},
    {"GameServer_Singapore", Network::eProtocolTCP, 8115},
    {"GameServer_Security", Network::eProtocolTCPS, 8116},
}};

// Where the built-in entries point unless the configuration says otherwise.
inline constexpr const char* kDefaultGameServerHost = "127.0.0.1";

// The four client services (message encoding Packet), with the configured hosts and ports and, on
// the encrypted one, the pinned key. A value that cannot be used is an Error line (naming the key,
// not the value) and the built-in value stays.
Tamsel::Vector<Network::ServiceInfoBase> GameServerServices(Tamsel::IConfig* config);

// The configured initialisation vector, or none when the built-in one stays (also after an Error
// line for a value that is not 32 hex digits).
std::optional<Network::SessionIV> ConfiguredSessionIV(Tamsel::IConfig* config);
