#include "SelectEngineTestSupport.h"

#include "network/LinkCloseReason.h"
#include "network/select/ReactorUDPServerManager.h"
#include "network/select/ReactorUDPServiceHandlerServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SelectTest;

namespace {

// A bound, non-blocking UDP socket on 127.0.0.1.
struct UdpSocket {
    UdpSocket()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        self = address;
    }
    ~UdpSocket() { ::close(fd); }

    std::string Receive() const
    {
        char buffer[2048];
        for (int i = 0; i < 3000; ++i) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n >= 0)
                return std::string(buffer, static_cast<std::size_t>(n));
            ::usleep(1000);
        }
        return {};
    }

    int fd;
    InetAddr self;
};

Tamsel::PacketPtr Datagram(const std::string& text)
{
    return Network::Testing::PacketOf(Bytes(text.begin(), text.end()));
}

} // namespace

// Peers of a UDP listener: the listener's socket is played by one here, the manager's table is
// the test's. Everything runs on this thread, which drives the global reactor.
TEST(SelectUdpSessionTest, PeersAreWelcomedServedAndEnded)
{
    SelectManager manager;
    SelectEngine running(manager, {});
    ServiceInfo* service = running.AddService("datagrams", eProtocolUDP, "Global");
    UdpSocket listener, first, second;
    auto* table = new Reactor_UDP_Server_Manager();
    auto open = [&](const UdpSocket& peer, const std::string& text) {
        auto* session = new Reactor_UDP_Service_Handler_Server(&running.engine->GetImp());
        session->act(service);
        session->addresses(peer.self, listener.self);
        session->SetSessionWorkerName("");
        EXPECT_EQ(session->Open(table, Datagram(text)), 0);
        EXPECT_FALSE(session->CanMigrate());
        return session;
    };
    Reactor_UDP_Service_Handler_Server* one = open(first, "hello");
    open(second, "");
    const SRawAddr firstAddress(first.self.GetHostAddr(), first.self.GetPort());
    EXPECT_TRUE(table->Exist_EndPoint(firstAddress));
    EXPECT_EQ(one->GetWorkerName(), "Global");
    EXPECT_EQ(manager.Recorder(0).Received(), (std::vector<Bytes>{Bytes{'h', 'e', 'l', 'l', 'o'}}));
    EXPECT_EQ(manager.Recorder(1).Received(), (std::vector<Bytes>{Bytes{}}));

    // One datagram per writable event of the listener, the lower port first.
    const bool firstIsLower = first.self.GetPort() < second.self.GetPort();
    table->Handle_SendTo(listener.fd);
    EXPECT_EQ((firstIsLower ? first : second).Receive().substr(8), "Welcome");
    table->Handle_SendTo(listener.fd);
    EXPECT_EQ((firstIsLower ? second : first).Receive().substr(8), "Welcome");

    table->Handle_RecvFrom(firstAddress, Datagram("again"));
    EXPECT_EQ(manager.Recorder(0).Received().size(), 2u);

    one->ShutDown(eLinkCloseOperationTimeOut, true);
    EXPECT_TRUE(running.PumpUntil([&] { return !manager.Recorder(0).Closes().empty(); }));
    EXPECT_EQ(manager.Recorder(0).Closes(), (std::vector<std::uint8_t>{eLinkCloseOperationTimeOut}));
    EXPECT_FALSE(table->Exist_EndPoint(firstAddress));

    delete table;
    EXPECT_EQ(manager.Recorder(1).Closes(), (std::vector<std::uint8_t>{eLinkCloseServiceShutDown}));
    EXPECT_TRUE(AllLinksGone(*service));
}
