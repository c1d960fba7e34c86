#include "engine/app/BaseApp.h"
#include "engine/log/MemoryLogListener.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"
#include "tests/engine/app/AppTestSupport.h"
#include "tests/engine/app/MapConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Tamsel;
using Tamsel::Testing::MapConfig;
using Tamsel::Testing::RecordingNetwork;
using Tamsel::Testing::TestApp;

namespace {

constexpr const char* kFingerprint = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Four services, one of each kind, with every key a service may have.
std::map<std::string, std::string> FourServices()
{
    return {
        {"Network.Framework", "Proactor"},
        {"Network.ServiceCount", "4"},
        {"Network.MaxPacketSize", "32"},
        {"Network.Name[0]", "Gate"},          {"Network.IP[0]", "0.0.0.0"},
        {"Network.Port[0]", "70000"},         {"Network.IsServer[0]", "true"},
        {"Network.Protocol[0]", "TCPS"},      {"Network.MsgEncoding[0]", "Packet"},
        {"Network.ValidClientIPs[0]", "127.0.0.1"}, {"Network.MaxConnections[0]", "9"},
        {"Network.HeartBeatTimeout[0]", "30"}, {"Network.QQTGWString[0]", "tgw"},
        {"Network.WrongPacket[0]", "3"},      {"Network.MsgHighWaterMark[0]", "64"},
        {"Network.RecordMsg[0]", "true"},
        {"Network.Name[1]", "Beacon"},        {"Network.IP[1]", "0.0.0.0"},
        {"Network.Port[1]", "7001"},          {"Network.IsServer[1]", "true"},
        {"Network.Protocol[1]", "UDP"},       {"Network.MsgEncoding[1]", "Binary"},
        {"Network.ValidClientIPs[1]", ""},    {"Network.MaxConnections[1]", "0"},
        {"Network.Name[2]", "Upstream"},      {"Network.IP[2]", "127.0.0.1"},
        {"Network.Port[2]", "7002"},          {"Network.IsServer[2]", "false"},
        {"Network.Protocol[2]", "TCP"},       {"Network.MsgEncoding[2]", "JSON"},
        {"Network.HeartBeatTimeout[2]", "30"}, {"Network.MaxConnectTimes[2]", "4"},
        {"Network.PinnedKeyFingerprint[2]", kFingerprint},
        {"Network.SessionIV", "F0e1D2c3B4a5968778695A4B3C2D1E0F"},
        {"Network.Name[3]", "Probe"},         {"Network.IP[3]", "127.0.0.1"},
        {"Network.Port[3]", "7003"},          {"Network.IsServer[3]", "false"},
        {"Network.Protocol[3]", "RUDP"},      {"Network.MsgEncoding[3]", "XML"},
    };
}

class BaseAppNetworkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Network::SetMaxPacketSize(m_maxPacketSize);
        Network::SetSessionIV(m_iv);
    }

    bool Load(const std::map<std::string, std::string>& values)
    {
        MapConfig config;
        config.values = values;
        return m_app.LoadAndInitializeNetwork(nullptr, config, m_engine);
    }

    const std::uint32_t m_maxPacketSize = Network::GetMaxPacketSize();
    const Network::SessionIV m_iv = Network::GetSessionIV();
    ScopedLogCapture m_log;
    TestApp m_app;
    Network::INetwork* m_engine = nullptr;
};

} // namespace

TEST_F(BaseAppNetworkTest, ServicesAreReadAddedAndStartedByKind)
{
    auto* engine = new RecordingNetwork;
    m_app.engines.push_back(engine);
    ASSERT_TRUE(Load(FourServices()));
    EXPECT_EQ(m_engine, engine);
    EXPECT_EQ(m_app.frameworks, std::vector<std::string>{"Proactor"});
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(engine->calls,
              (std::vector<std::string>{"Initialize(" + std::to_string(2 * processors + 2) + ",0)",
                                        "AddServiceInfo(Gate)", "Add_TCP_Acceptor(Gate,5)",
                                        "AddServiceInfo(Beacon)", "Add_UDP_Listener(Beacon,2)",
                                        "AddServiceInfo(Upstream)", "TCP_Connect(Upstream,30000)",
                                        "AddServiceInfo(Probe)", "UDP_Connect(Probe,30000)"}));

    ASSERT_EQ(engine->services.size(), 4u);
    const Network::ServiceInfoBase& gate = engine->services[0];
    EXPECT_EQ(gate.Address.Host, "0.0.0.0");
    EXPECT_EQ(gate.Address.Port, 70000 & 0xFFFF);
    EXPECT_TRUE(gate.IsServer);
    EXPECT_EQ(gate.Protocol, Network::eProtocolTCPS);
    EXPECT_EQ(gate.MsgEncoding, 2);
    EXPECT_EQ(gate.ValidClientIPs, "127.0.0.1");
    EXPECT_EQ(gate.MaxConnections, 9);
    EXPECT_EQ(gate.HeartBeatTimeout, 30);
    EXPECT_EQ(gate.QQTGWString, "tgw");
    EXPECT_EQ(gate.WrongPacket, 3);
    EXPECT_EQ(gate.MsgHighWaterMark, 64);
    EXPECT_TRUE(gate.RecordMsg);
    EXPECT_EQ(gate.MaxConnectTimes, -1);
    const Network::ServiceInfoBase& upstream = engine->services[2];
    EXPECT_FALSE(upstream.IsServer);
    EXPECT_EQ(upstream.MsgEncoding, 8);
    EXPECT_EQ(upstream.HeartBeatTimeout, -1) << "read for servers only";
    EXPECT_EQ(upstream.MaxConnectTimes, 4);
    EXPECT_EQ(upstream.PinnedKeyFingerprint, kFingerprint);
    EXPECT_TRUE(gate.PinnedKeyFingerprint.empty());
    EXPECT_EQ(Network::GetSessionIV(), (Network::SessionIV{0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69,
                                                           0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F}));
    EXPECT_EQ(engine->services[3].Protocol, Network::eProtocolRUDP);

    EXPECT_EQ(Network::GetMaxPacketSize(), 32u * 1024);
    EXPECT_TRUE(m_log.Contains("set MaxPacketSize to 32KBytes "));
    EXPECT_TRUE(m_log.Contains("Service started: Gate"));
    EXPECT_TRUE(m_log.Contains("Connecting: Probe"));
    delete m_engine;
}

TEST_F(BaseAppNetworkTest, BadServiceConfigurationBuildsNoEngine)
{
    struct Case {
        std::string key;
        const char* value; // null removes the key
        std::string line;
    };
    const Case cases[] = {
        {"Network.Framework", "Epoll", "Framework config is wrong!"},
        {"Network.Name[3]", nullptr, "Read Network config(Name[3]) failed!"},
        {"Network.Port[1]", nullptr, "Read Network config(Port[1]) failed!"},
        {"Network.IsServer[2]", nullptr, "Read Network config(IsServer[2]) failed!"},
        {"Network.MaxConnections[0]", nullptr, "Read Network config(ValidClientIPs or MaxConnections) failed!"},
        {"Network.ValidClientIPs[1]", nullptr, "Read Network config(ValidClientIPs or MaxConnections) failed!"},
        {"Network.Protocol[2]", "SCTP", "Wrong Network Protocol/MsgEncoding config!"},
        {"Network.MsgEncoding[3]", "YAML", "Wrong Network Protocol/MsgEncoding config!"},
        {"Network.PinnedKeyFingerprint[2]", "9f86d081", "Wrong Network PinnedKeyFingerprint config! PinnedKeyFingerprint[2]"},
        {"Network.SessionIV", "F0E1D2C3B4A5968778695A4B3C2D1E0", "Wrong Network SessionIV config!"},
        {"Network.SessionIV", "G0E1D2C3B4A5968778695A4B3C2D1E0F", "Wrong Network SessionIV config!"},
    };
    for (const Case& c : cases) {
        auto values = FourServices();
        if (c.value)
            values[c.key] = c.value;
        else
            values.erase(c.key);
        m_log.Clear();
        EXPECT_FALSE(Load(values)) << c.key;
        EXPECT_TRUE(m_log.Contains(c.line)) << c.key;
        EXPECT_TRUE(m_app.frameworks.empty()) << c.key;
        EXPECT_EQ(m_engine, nullptr) << c.key;
        EXPECT_EQ(Network::GetSessionIV(), m_iv) << c.key << ": a refused configuration changes nothing";
    }
}

TEST_F(BaseAppNetworkTest, WithoutServicesTheEngineIsStillBuilt)
{
    for (const char* count : {static_cast<const char*>("0"), static_cast<const char*>(nullptr)}) {
        auto* engine = new RecordingNetwork;
        m_app.engines.push_back(engine);
        m_log.Clear();
        std::map<std::string, std::string> values{{"Network.Framework", "Proactor"}};
        if (count)
            values["Network.ServiceCount"] = count;
        EXPECT_TRUE(Load(values));
        EXPECT_EQ(m_engine, engine);
        EXPECT_EQ(engine->calls.size(), 1u);
        EXPECT_TRUE(m_log.Contains("Can NOT find ServiceCount in config file. You can also add service in code."));
        delete m_engine;
        m_engine = nullptr;
    }
}

TEST_F(BaseAppNetworkTest, EngineFailuresStopTheStart)
{
    // A completion-port engine that does not initialise is deleted; a select engine stays with
    // the caller.
    std::vector<std::string> deletions;
    auto* proactor = new RecordingNetwork(&deletions);
    proactor->initializeResult = -1;
    m_app.engines.push_back(proactor);
    EXPECT_FALSE(Load(FourServices()));
    EXPECT_EQ(m_engine, nullptr);
    EXPECT_EQ(deletions, std::vector<std::string>{"deleted"});
    EXPECT_TRUE(m_log.Contains("Network initialize failed!"));

    auto* reactor = new RecordingNetwork(&deletions);
    reactor->initializeResult = -1;
    m_app.engines.push_back(reactor);
    auto values = FourServices();
    values["Network.Framework"] = "Reactor";
    values["Network.Workers"] = "Login;Game  Chat;";
    EXPECT_FALSE(Load(values));
    EXPECT_EQ(m_engine, reactor);
    EXPECT_EQ(reactor->workers, (std::vector<std::string>{"Login", "Game", "Chat"}));
    EXPECT_EQ(reactor->calls, std::vector<std::string>{"Initialize(workers)"});
    delete m_engine;

    struct Case {
        std::int32_t addResult;
        std::int32_t startResult;
        std::string line;
    };
    for (const Case& c : {Case{-1, 0, "AddServiceInfo failed! Gate"}, Case{0, -1, "Service start failed! Gate"}}) {
        auto* engine = new RecordingNetwork;
        engine->addResult = c.addResult;
        engine->startResult = c.startResult;
        m_app.engines.push_back(engine);
        m_log.Clear();
        EXPECT_FALSE(Load(FourServices())) << c.line;
        EXPECT_TRUE(m_log.Contains(c.line)) << c.line;
        EXPECT_EQ(engine->services.size(), 1u) << "the first failure ends the start";
        delete m_engine;
    }
}

TEST_F(BaseAppNetworkTest, EachFrameworkBuildsItsEngine)
{
    m_app.useBaseFactory = true;
    for (const auto& [framework, type] : {std::pair{"Proactor", 1}, std::pair{"Reactor", 0}}) {
        ASSERT_TRUE(Load({{"Network.Framework", framework}})) << framework;
        ASSERT_NE(m_engine, nullptr) << framework;
        EXPECT_EQ(m_engine->GetEngineType(), type) << framework;
        delete m_engine;
        m_engine = nullptr;
    }
}

TEST_F(BaseAppNetworkTest, ReconnectUntilTheAttemptsAreUsedUp)
{
    RecordingNetwork engine;
    Network::ServiceInfoBase description;
    description.Name = "Upstream";
    description.MaxConnectTimes = 2;
    Network::ServiceInfo client(description);
    for (int i = 0; i < 3; ++i)
        m_app.TryReconnect(&engine, &client);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"TCP_Connect(Upstream,15000)", "TCP_Connect(Upstream,15000)"}));
    EXPECT_TRUE(m_log.Contains("Do not try or max try times meet. "));

    description.Name = "Probe";
    description.Protocol = Network::eProtocolUDP;
    description.MaxConnectTimes = -1;
    Network::ServiceInfo datagram(description);
    engine.startResult = -1;
    m_app.TryReconnect(&engine, &datagram);
    EXPECT_EQ(engine.calls.back(), "UDP_Connect(Probe,15000)");
    EXPECT_TRUE(m_log.Contains("Service start failed! Probe"));

    description.IsServer = true;
    Network::ServiceInfo server(description);
    const std::size_t callsBefore = engine.calls.size();
    m_app.TryReconnect(&engine, &server);
    m_app.TryReconnect(&engine, nullptr);
    EXPECT_EQ(engine.calls.size(), callsBefore);
    EXPECT_TRUE(m_log.Contains("This is a server! "));
}
