#include "engine/app/BaseApp.h"

#include "engine/config/IConfig.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "engine/packet/MsgEncoding.h"
#include "engine/text/PrintableBytes.h"
#include "engine/text/StringUtil.h"
#include "network/INetwork.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"
#include "network/proactor/NetworkProactor.h"
#include "network/select/NetworkReactor.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <string>
#include <thread>

namespace Tamsel {

namespace {

constexpr const char* kNetworkSection = "Network";
constexpr std::int32_t kAcceptBacklog = 5;
constexpr std::int32_t kPostedReceives = 2;
constexpr std::int32_t kConnectTimeoutMilliseconds = 30000;
constexpr std::int32_t kReconnectTimeoutMilliseconds = 15000;

bool IsDatagram(std::int32_t protocol)
{
    return protocol == Network::eProtocolUDP || protocol == Network::eProtocolRUDP;
}

// "Key[index]".
String IndexedKey(const char* key, std::int32_t index)
{
    return String(key) + "[" + std::to_string(index).c_str() + "]";
}

// The bytes that text spells in hexadecimal digits (either case), when it spells exactly that many.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromHex(const String& text)
{
    if (text.size() != 2 * N)
        return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

// Reads the keys of the service at the index into the record; false, with a Fatal line, when a
// key it needs is missing or names an unknown protocol or encoding.
bool ReadService(IConfig& config, std::int32_t index, Network::ServiceInfoBase& service)
{
    String ip, protocol, encoding;
    std::int32_t port = 0;
    struct SRequired {
        const char* key;
        bool found;
    };
    const SRequired required[] = {
        {"Name", config.GetString(kNetworkSection, IndexedKey("Name", index).c_str(), service.Name)},
        {"IP", config.GetString(kNetworkSection, IndexedKey("IP", index).c_str(), ip)},
        {"Port", config.GetInt(kNetworkSection, IndexedKey("Port", index).c_str(), port)},
        {"IsServer", config.GetBool(kNetworkSection, IndexedKey("IsServer", index).c_str(), service.IsServer)},
        {"Protocol", config.GetString(kNetworkSection, IndexedKey("Protocol", index).c_str(), protocol)},
        {"MsgEncoding", config.GetString(kNetworkSection, IndexedKey("MsgEncoding", index).c_str(), encoding)},
    };
    for (const SRequired& entry : required) {
        if (!entry.found) {
            TLOG_DEFAULT(LOG_LEVEL_FATAL, "Read Network config(" << IndexedKey(entry.key, index) << ") failed!");
            return false;
        }
    }
    service.Address = Network::SRawAddr(ip, static_cast<std::uint16_t>(port));

    if (service.IsServer) {
        const bool haveIPs = config.GetString(kNetworkSection, IndexedKey("ValidClientIPs", index).c_str(), service.ValidClientIPs);
        const bool haveLimit =
            config.GetInt(kNetworkSection, IndexedKey("MaxConnections", index).c_str(), service.MaxConnections);
        if (!haveIPs || !haveLimit) {
            TLOG_DEFAULT(LOG_LEVEL_FATAL, "Read Network config(ValidClientIPs or MaxConnections) failed!");
            return false;
        }
        config.GetInt(kNetworkSection, IndexedKey("HeartBeatTimeout", index).c_str(), service.HeartBeatTimeout);
    }
    config.GetString(kNetworkSection, IndexedKey("QQTGWString", index).c_str(), service.QQTGWString);
    config.GetInt(kNetworkSection, IndexedKey("WrongPacket", index).c_str(), service.WrongPacket);
    config.GetInt(kNetworkSection, IndexedKey("MsgHighWaterMark", index).c_str(), service.MsgHighWaterMark);
    config.GetInt(kNetworkSection, IndexedKey("MaxConnectTimes", index).c_str(), service.MaxConnectTimes);
    config.GetBool(kNetworkSection, IndexedKey("RecordMsg", index).c_str(), service.RecordMsg);
    // The SHA-256 of the only server key an encrypted client accepts; empty accepts any.
    config.GetString(kNetworkSection, IndexedKey("PinnedKeyFingerprint", index).c_str(), service.PinnedKeyFingerprint);
    if (!service.PinnedKeyFingerprint.empty() && !FromHex<32>(service.PinnedKeyFingerprint)) {
        TLOG_DEFAULT(LOG_LEVEL_FATAL, "Wrong Network PinnedKeyFingerprint config! " << IndexedKey("PinnedKeyFingerprint", index));
        return false;
    }

    service.Protocol = Network::ProtocolTypeFromString(protocol);
    const std::uint32_t msgEncoding = ParseMsgEncoding(encoding);
    if (service.Protocol == Network::eProtocolUnknown || msgEncoding == eMsgEncodingAll) {
        TLOG_DEFAULT(LOG_LEVEL_FATAL, "Wrong Network Protocol/MsgEncoding config!");
        return false;
    }
    service.MsgEncoding = static_cast<std::int32_t>(msgEncoding);
    return true;
}

// The initialisation vector of encrypted sessions, 32 hexadecimal digits; without the key the
// built-in one stays. False, with a Fatal line (never the value), when the text is no vector.
bool ReadSessionIV(IConfig& config, std::optional<Network::SessionIV>& iv)
{
    String text;
    if (!config.GetString(kNetworkSection, "SessionIV", text))
        return true;
    iv = FromHex<std::tuple_size_v<Network::SessionIV>>(text);
    if (!iv)
        TLOG_DEFAULT(LOG_LEVEL_FATAL, "Wrong Network SessionIV config!");
    return iv.has_value();
}

void ApplyMaxPacketSize(IConfig& config)
{
    std::int32_t kilobytes = 0;
    if (!config.GetInt(kNetworkSection, "MaxPacketSize", kilobytes) || kilobytes <= 0)
        return;
    if (static_cast<std::uint64_t>(kilobytes) * 1024 > std::numeric_limits<std::uint32_t>::max()) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "MaxPacketSize is too large, kept unchanged: " << kilobytes << "KBytes");
        return;
    }
    TLOG_DEFAULT(LOG_LEVEL_INFO, "set MaxPacketSize to " << kilobytes << "KBytes ");
    Network::SetMaxPacketSize(static_cast<std::uint32_t>(kilobytes) * 1024);
}

// Starts the service by its kind: servers listen, clients connect.
std::int32_t StartService(Network::INetwork& engine, const Network::ServiceInfoBase& service)
{
    if (service.IsServer)
        return IsDatagram(service.Protocol) ? engine.Add_UDP_Listener(service.Name, kPostedReceives)
                                            : engine.Add_TCP_Acceptor(service.Name, kAcceptBacklog);
    return IsDatagram(service.Protocol) ? engine.UDP_Connect(service.Name, kConnectTimeoutMilliseconds)
                                        : engine.TCP_Connect(service.Name, kConnectTimeoutMilliseconds);
}

} // namespace

bool BaseApp::LoadAndInitializeNetwork(Network::ILinkEventHandlerManager* manager, IConfig& config,
                                       Network::INetwork*& engine)
{
    String level = "Debug";
    config.GetString(kNetworkSection, "LogLevel", level);
    if (LogManager* logs = LogManager::getSingletonPtr())
        logs->CreateLog("Network", ParseLogLevel(level));

    String framework = "Reactor";
    config.GetString(kNetworkSection, "Framework", framework);
    Vector<String> workers;
    if (framework == "Reactor") {
        String workerText;
        config.GetString(kNetworkSection, "Workers", workerText);
        for (const String& name : StringUtil::Split(workerText, "; ", false))
            workers.push_back(name);
    } else if (framework != "Proactor") {
        TLOG_DEFAULT(LOG_LEVEL_FATAL, "Framework config is wrong!");
        return false;
    }

    Vector<Network::ServiceInfoBase> services;
    std::int32_t count = 0;
    if (!config.GetInt(kNetworkSection, "ServiceCount", count) || count < 1) {
        TLOG_DEFAULT(LOG_LEVEL_INFO, "Can NOT find ServiceCount in config file. You can also add service in code.");
        count = 0;
    }
    for (std::int32_t index = 0; index < count; ++index) {
        Network::ServiceInfoBase service;
        if (!ReadService(config, index, service))
            return false;
        services.push_back(service);
    }
    std::optional<Network::SessionIV> iv;
    if (!ReadSessionIV(config, iv))
        return false;
    ApplyMaxPacketSize(config);
    if (iv)
        Network::SetSessionIV(*iv);

    Network::INetwork* created = CreateNetworkEngine(framework);
    if (!created)
        return false;
    engine = created;
    const bool completionPort = framework == "Proactor";
    const std::int32_t processors = static_cast<std::int32_t>(std::thread::hardware_concurrency());
    const std::int32_t initialized = completionPort ? created->Initialize(manager, 2 * (processors > 0 ? processors : 1) + 2, 0)
                                                    : created->Initialize(manager, workers);
    if (initialized != 0) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Network initialize failed!");
        if (completionPort) {
            delete created;
            engine = nullptr;
        }
        return false;
    }

    for (const Network::ServiceInfoBase& service : services) {
        if (engine->AddServiceInfo(service) == -1) {
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "AddServiceInfo failed! " << PrintableBytes(service.Name));
            return false;
        }
        if (StartService(*engine, service) == -1) {
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "Service start failed! " << PrintableBytes(service.Name));
            return false;
        }
        TLOG_DEFAULT(LOG_LEVEL_INFO, (service.IsServer ? "Service started: " : "Connecting: ") << PrintableBytes(service.Name));
    }
    return true;
}

void BaseApp::TryReconnect(Network::INetwork* engine, Network::ServiceInfo* service)
{
    if (!service || !engine)
        return;
    if (service->IsServer) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "This is a server! ");
        return;
    }
    if (service->MaxConnectTimes == 0 || service->MaxConnectTimes == service->ConnectTimes.Get()) {
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, "Do not try or max try times meet. ");
        return;
    }
    service->ConnectTimes.Add(1);
    std::int32_t result = 0;
    if (IsDatagram(service->Protocol))
        result = engine->UDP_Connect(service->Name, kReconnectTimeoutMilliseconds);
    else if (service->Protocol >= Network::eProtocolTCP && service->Protocol <= Network::eProtocolHTTPS)
        result = engine->TCP_Connect(service->Name, kReconnectTimeoutMilliseconds);
    if (result == -1)
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Service start failed! " << PrintableBytes(service->Name));
}

Network::INetwork* BaseApp::CreateNetworkEngine(const String& framework)
{
    if (framework == "Proactor")
        return new Network::Network_Proactor();
    if (framework == "Reactor")
        return new Network::Network_Reactor();
    TLOG_DEFAULT(LOG_LEVEL_FATAL, "Network framework \"" << PrintableBytes(framework)
                                      << "\" is not available in this build!");
    return nullptr;
}

} // namespace Tamsel
