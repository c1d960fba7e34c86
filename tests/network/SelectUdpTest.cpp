#include "SelectEngineTestSupport.h"

#include "engine/log/LogLevel.h"
#include "engine/log/MemoryLogListener.h"
#include "network/PacketLimits.h"
#include "network/select/ReactorServiceHandlerBase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SelectTest;
using ProactorTest::Loopback;
using ProactorTest::OpenDescriptorCount;

namespace {

// A bound, non-blocking UDP socket on 127.0.0.1 playing a peer.
class UdpPeer {
public:
    UdpPeer()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in any = Loopback();
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
        sockaddr_in self{};
        socklen_t length = sizeof(self);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&self), &length);
        port = ntohs(self.sin_port);
    }
    ~UdpPeer() { ::close(m_socket); }

    void SendTo(std::uint16_t to, const Bytes& bytes) const
    {
        const sockaddr_in address = Loopback(to);
        EXPECT_EQ(::sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                           sizeof(address)),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next datagram, read while the engine's global reactor runs; empty when none came.
    Bytes Receive(SelectEngine& running) const
    {
        Bytes datagram(65536);
        ssize_t received = -1;
        running.PumpUntil([&] {
            received = ::recv(m_socket, datagram.data(), datagram.size(), 0);
            return received >= 0;
        });
        datagram.resize(received < 0 ? 0 : static_cast<std::size_t>(received));
        return datagram;
    }

    std::uint16_t port = 0;

private:
    int m_socket = -1;
};

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

bool EndsWith(const Bytes& bytes, const std::string& text)
{
    return bytes.size() >= text.size() && std::equal(text.rbegin(), text.rend(), bytes.rbegin());
}

} // namespace

// A listener on the global reactor: each new sender gets a session, is welcomed and keeps it; a
// datagram longer than the largest packet is dropped rather than cut; payloads are logged only
// at Debug.
TEST(SelectUdpListenerTest, PeersKeepTheirSessionsAndLongDatagramsAreDropped)
{
    const std::size_t descriptors = OpenDescriptorCount();
    {
        Tamsel::ScopedLogCapture logs;
        SelectManager manager;
        SelectEngine running(manager, {});
        Network_Reactor& engine = *running.engine;
        ServiceInfo* service = running.AddService("datagrams", eProtocolUDP, "Global");
        ASSERT_EQ(engine.Add_UDP_Listener("datagrams", 2), 0);
        const std::uint16_t port = service->Address.Port;
        ASSERT_NE(port, 0);
        EXPECT_EQ(engine.Add_UDP_Listener("datagrams", 2), -1);
        EXPECT_TRUE(logs.Contains("Listener already exist.", "Network"));
        // A port that another socket holds: nothing is left open.
        const std::size_t before = OpenDescriptorCount();
        UdpPeer holder;
        running.AddService("taken", eProtocolUDP, "Global")->Address.Port = holder.port;
        EXPECT_EQ(engine.Add_UDP_Listener("taken", 2), -1);
        EXPECT_TRUE(logs.Contains("Reactor_AcceptHandler_Dgram::bind failed!", "Network"));
        EXPECT_EQ(OpenDescriptorCount(), before + 1);

        UdpPeer first, second;
        first.SendTo(port, BytesOf("secret-one"));
        second.SendTo(port, BytesOf(""));
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Links().size() == 2; }));
        EXPECT_TRUE(EndsWith(first.Receive(running), "Welcome"));
        EXPECT_TRUE(EndsWith(second.Receive(running), "Welcome"));
        EXPECT_EQ(manager.Recorder(1).Received(), std::vector<Bytes>{Bytes{}});
        EXPECT_EQ(manager.Links()[0].session->GetWorkerName(), "Global");

        first.SendTo(port, BytesOf("again"));
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Recorder(0).Received().size() == 2; }));
        EXPECT_EQ(manager.Links().size(), 2u);

        first.SendTo(port, Bytes(MaxPacketSize + 1, 'x'));
        first.SendTo(port, Bytes(MaxPacketSize, 'y'));
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Recorder(0).Received().size() == 3; }));
        EXPECT_TRUE(logs.Contains("is longer than the largest packet, dropped.", "Network"));
        EXPECT_EQ(manager.Recorder(0).Received()[2], Bytes(MaxPacketSize, 'y'));

        // A session sends through the listener: its peer gets what it is sent.
        manager.Links()[1].session->SendMsgBinaryNoHeader("late", 4);
        EXPECT_EQ(second.Receive(running), BytesOf("late"));

        bool payloadAtInfo = false;
        for (const auto& line : logs.Lines())
            payloadAtInfo |= line.level >= Tamsel::LOG_LEVEL_INFO && line.message.find("secret") != std::string::npos;
        EXPECT_FALSE(payloadAtInfo);
        EXPECT_TRUE(logs.Contains("secret-one", "Network"));
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A pseudo-connect to a listener of the engine: the probes reach the listener, whose welcome
// completes the connect on the client's worker; one to a peer that never answers fails once
// when its time is up.
TEST(SelectUdpListenerTest, ConnectCompletesOnTheFirstAnswerAndFailsOnSilence)
{
    const std::size_t descriptors = OpenDescriptorCount();
    {
        Tamsel::ScopedLogCapture logs;
        SelectManager manager;
        SelectEngine running(manager, {"W"});
        Network_Reactor& engine = *running.engine;
        ServiceInfo* server = running.AddService("datagrams", eProtocolUDP, "Global");
        ASSERT_EQ(engine.Add_UDP_Listener("datagrams", 2), 0);
        ServiceInfo* client = running.AddClient("to datagrams", eProtocolUDP, "W", server->Address.Port);

        EXPECT_EQ(engine.UDP_Connect("to datagrams", 0), 0);
        ASSERT_TRUE(running.PumpUntil([&] { return manager.Links().size() == 2; }));
        const auto links = manager.Links();
        const std::size_t outgoing = links[0].session->GetServiceInfo() == client ? 0 : 1;
        ASSERT_TRUE(running.PumpUntil([&] {
            return manager.Recorder(outgoing).Received().size() == 1 && manager.Recorder(1 - outgoing).Received().size() == 2;
        }));
        EXPECT_TRUE(EndsWith(manager.Recorder(outgoing).Received()[0], "Welcome"));
        EXPECT_TRUE(EndsWith(manager.Recorder(1 - outgoing).Received()[0], "h"));
        EXPECT_EQ(manager.Recorder(1 - outgoing).Received()[1], (Bytes{'h', 0}));
        EXPECT_EQ(links[outgoing].session->GetWorkerName(), "W");
        EXPECT_EQ(links[outgoing].session->GetRemoteAddress().Port, server->Address.Port);

        const std::size_t idle = OpenDescriptorCount();
        UdpPeer silent;
        running.AddClient("to silence", eProtocolUDP, "Global", silent.port);
        EXPECT_EQ(engine.UDP_Connect("to silence", 200), 0);
        EXPECT_TRUE(running.PumpUntil([&] { return manager.ConnectFailures() == 1 && OpenDescriptorCount() == idle + 1; }));
        EXPECT_TRUE(logs.Contains("Reactor_UDP_Connect_Handler, connect time out. Close it.", "Network"));
        EXPECT_TRUE(logs.Contains("Operation timeout!", "Network"));
        EXPECT_EQ(manager.Links().size(), 2u);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}
