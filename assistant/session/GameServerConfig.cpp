#include "assistant/session/GameServerConfig.h"

#include "engine/config/IConfig.h"
#include "engine/log/Logging.h"
#include "engine/packet/MsgEncoding.h"

#include <charconv>
#include <string_view>

namespace {

constexpr const char* kFingerprintKey = "ServerKeyFingerprint";
constexpr const char* kSessionIVKey = "SessionIV";

// "host" or "host:port"; false for an empty host or a port outside 1 to 65535.
bool ParseAddress(std::string_view text, Network::SRawAddr& address)
{
    const std::size_t colon = text.rfind(':');
    const std::string_view host = text.substr(0, colon);
    if (host.empty())
        return false;
    std::uint16_t port = address.Port;
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535)
            return false;
        port = static_cast<std::uint16_t>(value);
    }
    address = Network::SRawAddr(Tamsel::String(host), port);
    return true;
}

bool ParseHexBytes(std::string_view text, std::uint8_t* bytes, std::size_t count)
{
    if (text.size() != count * 2)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const char* first = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(first, first + 2, bytes[i], 16);
        if (error != std::errc() || end != first + 2)
            return false;
    }
    return true;
}

} // namespace

Tamsel::Vector<Network::ServiceInfoBase> GameServerServices(Tamsel::IConfig* config)
{
    Tamsel::String fingerprint;
    if (config)
        config->GetString(kGameServerSection, kFingerprintKey, fingerprint);

    Tamsel::Vector<Network::ServiceInfoBase> services;
    for (const SGameServerEntry& entry : kGameServers) {
        Network::ServiceInfoBase service;
        service.Name = entry.name;
        service.Address = Network::SRawAddr(kDefaultGameServerHost, entry.port);
        service.IsServer = false;
        service.Protocol = entry.protocol;
        service.MsgEncoding = static_cast<std::int32_t>(Tamsel::eMsgEncodingPacket);
        Tamsel::String configured;
        if (config && config->GetString(kGameServerSection, entry.name, configured)
            && !ParseAddress(configured, service.Address))
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "[" << kGameServerSection << "] " << entry.name
                                                      << " is not a host or host:port; the built-in address stays.");
        if (entry.protocol == Network::eProtocolTCPS)
            service.PinnedKeyFingerprint = fingerprint;
        services.push_back(service);
    }
    return services;
}

std::optional<Network::SessionIV> ConfiguredSessionIV(Tamsel::IConfig* config)
{
    Tamsel::String text;
    if (!config || !config->GetString(kGameServerSection, kSessionIVKey, text))
        return std::nullopt;
    Network::SessionIV iv{};
    if (!ParseHexBytes(text, iv.data(), iv.size())) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "[" << kGameServerSection << "] " << kSessionIVKey
                                                  << " is not 32 hex digits; the built-in one stays.");
        return std::nullopt;
    }
    return iv;
}
