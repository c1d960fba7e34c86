#include "EngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/reactor/ReactorTimerHandlers.h"

#include <functional>
#include <string>

using namespace EngineTest;

namespace {

struct SRefusal {
    const char* what;
    std::function<std::int32_t(INetwork&)> call;
    std::vector<std::string> logged;
};

ServiceInfoBase Description(const char* name, ProtocolType protocol, std::uint16_t port = 9)
{
    return ServiceInfoBase(name, SRawAddr("127.0.0.1", port), false, protocol, 2, "", "", 0, -1);
}

} // namespace

TEST(NetworkProactorTest, RefusesWhatItCannotOpenThroughTheInterface)
{
    // Captured from before the engine's threads start.
    Tamsel::ScopedLogCapture logs;
    EngineManager manager;
    RunningEngine running(manager);
    INetwork& network = running.engine;
    ASSERT_EQ(network.AddServiceInfo(Description("tcp", eProtocolTCP)), 0);
    ASSERT_EQ(network.AddServiceInfo(Description("tcps", eProtocolTCPS)), 0);
    ASSERT_EQ(network.AddServiceInfo(Description("udp", eProtocolUDP)), 0);
    ASSERT_EQ(network.AddServiceInfo(Description("https", eProtocolHTTPS)), 0);

    const SRefusal refusals[] = {
        {"a second service of the same name",
         [](INetwork& n) { return n.AddServiceInfo(Description("tcp", eProtocolUDP, 1234)); },
         {"EndPoint already exist.tcp"}},
        {"a stream listener on a datagram service",
         [](INetwork& n) { return n.Add_TCP_Acceptor("udp", 5); }, {"wrong protocol type."}},
        {"a stream connect to a datagram service", [](INetwork& n) { return n.TCP_Connect("udp", 100); },
         {"wrong protocol type."}},
        {"a datagram listener on an encrypted stream service",
         [](INetwork& n) { return n.Add_UDP_Listener("tcps", 1); }, {"wrong protocol type."}},
        {"a datagram link to a stream service", [](INetwork& n) { return n.UDP_Connect("tcp", 100); },
         {"wrong protocol type."}},
        {"an unknown service", [](INetwork& n) { return n.TCP_Connect("nowhere", 100); },
         {"NOT exist nowhere", "service info not defined. nowhere"}},
        {"a service that promises encryption it would not get",
         [](INetwork& n) { return n.TCP_Connect("https", 100); }, {"HTTPS, which is not supported"}},
        {"a second start", [](INetwork& n) { return n.Start(); }, {"Already started!"}},
        {"a second initialization", [](INetwork& n) { return n.Initialize(nullptr, 1, 0); },
         {"already initialized"}},
        {"the select engine's initialization",
         [](INetwork& n) { return n.Initialize(nullptr, Tamsel::Vector<Tamsel::String>{"a"}); }, {}},
        {"moving a link to a named worker",
         [](INetwork& n) {
             LinkEventHandlerPtr link;
             return n.MigrateLinkEvent(link, "a");
         },
         {}},
    };
    for (const SRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        logs.Clear();
        EXPECT_EQ(refusal.call(network), -1);
        for (const std::string& line : refusal.logged)
            EXPECT_TRUE(logs.Contains(line, "Network")) << line;
    }
    EXPECT_EQ(network.GetEngineType(), 1);
    // The first record of a name stays.
    EXPECT_EQ(network.GetServiceInfo("tcp")->Protocol, eProtocolTCP);
    EXPECT_EQ(network.GetServiceInfo("tcp")->Address.Port, 9);
}

TEST(NetworkProactorTest, StopsOnceAfterAStartAndRefusesConnectsFromThenOn)
{
    Tamsel::ScopedLogCapture logs;
    EngineManager manager;
    Network_Proactor engine;
    ASSERT_EQ(engine.Initialize(&manager, 2, 0), 0);
    ASSERT_EQ(engine.AddServiceInfo(Description("tcp", eProtocolTCP)), 0);
    // Before a start there is nothing to stop: only a line, and the engine still starts.
    engine.SendStop();
    EXPECT_TRUE(logs.Contains("Network is not started or is stopping, thread ", "Network"));
    ASSERT_EQ(engine.Start(), 0);
    engine.SendStop();
    {
        logs.Clear();
        engine.SendStop();
        EXPECT_TRUE(logs.Contains("Network is not started or is stopping, thread ", "Network"));
        EXPECT_EQ(engine.TCP_Connect("tcp", 100), -1);
        EXPECT_TRUE(logs.Contains("Network is stopping.", "Network"));
        EXPECT_EQ(engine.Start(), -1);
    }
    engine.Wait();
    EXPECT_EQ(manager.Failures(), 0);
}

TEST(NetworkProactorTest, ARunOnceCountsAsTheStart)
{
    EngineManager manager;
    Network_Proactor engine;
    ASSERT_EQ(engine.Initialize(&manager, 0, 0), 0);
    EXPECT_EQ(engine.RunOnce(1), 0);
    EXPECT_EQ(engine.Start(), -1);
}

TEST(NetworkProactorTest, AnUninitializedEngineRefusesEverythingThatNeedsItsThreads)
{
    Network_Proactor engine;
    ASSERT_EQ(engine.AddServiceInfo(Description("tcp", eProtocolTCP)), 0);
    Tamsel::ScopedLogCapture logs;
    EXPECT_EQ(engine.Start(), -1);
    EXPECT_EQ(engine.TCP_Connect("tcp", 100), -1);
    EXPECT_EQ(engine.RegisterTimer(100, true), nullptr);
    EXPECT_EQ(engine.RegisterSignal(10), nullptr);
    EXPECT_TRUE(logs.Contains("the network is not initialized.", "Network"));
    engine.SendStop();
    engine.Wait();
}

TEST(NetworkProactorTest, ATimerOfNoIntervalRunsEverySecond)
{
    EngineManager manager;
    RunningEngine running(manager);
    for (const std::int32_t interval : {0, -5}) {
        auto* timer = dynamic_cast<Reactor_Timer_Handler*>(running.engine.RegisterTimer(interval, true));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->GetInterval().tv_sec, 1);
        EXPECT_EQ(timer->GetInterval().tv_usec, 0);
        EXPECT_EQ(running.engine.UnRegisterTimer(timer), 0);
    }
}

TEST(NetworkProactorTest, DeletingTheEngineFreesItsRecordsAndLeavesTheCallersOwn)
{
    const std::size_t before = ProactorTest::OpenDescriptorCount();
    ServiceInfoBase mine = Description("tcp", eProtocolTCP);
    {
        EngineManager manager;
        RunningEngine running(manager);
        ASSERT_EQ(running.engine.AddServiceInfo(mine), 0);
        EXPECT_NE(running.engine.GetServiceInfo("tcp"), nullptr);
    }
    EXPECT_EQ(mine.Name, "tcp");
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), before);
}
