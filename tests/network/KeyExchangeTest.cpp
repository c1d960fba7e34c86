#include "SessionTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/NetworkCryption.h"
#include "network/PacketLimits.h"
#include "network/SessionCipher.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <gtest/gtest.h>

namespace Network::Testing {
namespace {

// One RSA key pair for the whole binary: generating it is the slow part of these tests.
ServiceInfo& SharedServerService()
{
    static std::unique_ptr<ServiceInfo> service = MakeService(eProtocolTCPS, true, "SecureServer");
    return *service;
}

// A client and a server session of an encrypted service over a loopback socket pair.
struct EncryptedLink {
    std::unique_ptr<ServiceInfo> clientService = MakeService(eProtocolTCPS, false, "SecureClient");
    RecordingManager clientManager;
    RecordingManager serverManager;
    std::unique_ptr<TestSession> client;
    std::unique_ptr<TestSession> server;

    EncryptedLink()
    {
        SocketHandle pair[2];
        EXPECT_EQ(SockUtil::CreateSocketPair(pair), 0);
        client = std::make_unique<TestSession>(clientService.get(), clientManager, pair[0]);
        server = std::make_unique<TestSession>(&SharedServerService(), serverManager, pair[1]);
    }

    bool Exchange()
    {
        client->Open();
        server->Open();
        return PumpUntil(*client, *server, [&] { return client->Handler() && server->Handler(); });
    }
};

Bytes NestedBytes(const Tamsel::Packet& packet)
{
    Tamsel::PacketPtr nested(new Tamsel::Packet(1024, true));
    *nested << packet;
    return UnreadBytes(*nested);
}

Bytes StringBytes(std::string_view text)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(64, true));
    *packet << text;
    return UnreadBytes(*packet);
}

TEST(KeyExchangeTest, ClientAndServerAgreeAndEncryptBothWays)
{
    EncryptedLink link;
    ASSERT_TRUE(link.Exchange());
    EXPECT_TRUE(link.client->IsSessionKeyReady());
    EXPECT_TRUE(link.server->IsSessionKeyReady());
    EXPECT_EQ(link.client->Handler()->ReadyCount(), 1);
    EXPECT_EQ(link.server->Handler()->ReadyCount(), 1);

    // The server's first words: its public key and the methods it takes.
    const NetworkCryption& cryption = *SharedServerService().GetCryption();
    ASSERT_EQ(cryption.GetModulus()->GetUnreadSize(), 128u);
    EXPECT_EQ(UnreadBytes(*cryption.GetExponent()), (Bytes{0x03, 0xE9}));
    Bytes keyMessage = {0x18, 0x02, 0x9A, 0x6F};
    for (const Bytes& part : {NestedBytes(*cryption.GetModulus()), NestedBytes(*cryption.GetExponent()),
                              Bytes{1, 0, 0, 0}, StringBytes("AES")})
        keyMessage.insert(keyMessage.end(), part.begin(), part.end());
    EXPECT_EQ(link.server->Writes().at(0), Frame(ePacketInternal, keyMessage));

    // The client's answer: 128 encrypted bytes, "AES", [16], ["CBC"].
    const Bytes answer = link.client->Writes().at(0);
    ASSERT_EQ(answer.size(), 6u + 4 + 4 + 128 + 4 + 7 + 8 + 11);
    const FrameHeader header = FrameHeader::Read(answer.data());
    EXPECT_EQ(header.kind, ePacketInternal);
    EXPECT_EQ(header.length, answer.size() - 6);
    EXPECT_EQ(Bytes(answer.begin() + 6, answer.begin() + 14), (Bytes{0x74, 0x7C, 0x34, 0x60, 128, 0, 0, 0}));
    Bytes tail = {0, 0, 0, 0};
    for (const Bytes& part : {StringBytes("AES"), Bytes{1, 0, 0, 0, 16, 0, 0, 0}, Bytes{1, 0, 0, 0}, StringBytes("CBC")})
        tail.insert(tail.end(), part.begin(), part.end());
    EXPECT_EQ(Bytes(answer.end() - static_cast<std::ptrdiff_t>(tail.size()), answer.end()), tail);

    // A 10-byte payload travels as one block of 16 and arrives followed by zero pad bytes.
    link.client->ClearWrites();
    ASSERT_TRUE(link.client->SendMsgPacket(PacketOf(Frame(ePacketNormal, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))));
    const Bytes wire = link.client->Written();
    ASSERT_EQ(wire.size(), 22u);
    EXPECT_EQ(FrameHeader::Read(wire.data()).length, 16u);
    EXPECT_EQ(FrameHeader::Read(wire.data()).kind, ePacketEncrypted);
    EXPECT_NE(Bytes(wire.begin() + 6, wire.begin() + 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(PumpUntil(*link.client, *link.server, [&] { return !link.server->Handler()->Received().empty(); }));
    Bytes expected = {16, 0, 0, 0, ePacketEncrypted, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    expected.resize(22, 0);
    EXPECT_EQ(link.server->Handler()->Received().at(0), expected);

    // And back, through the header-adding send.
    ASSERT_TRUE(link.server->SendMsgBinaryNoHeader("\x21\x22\x23", 3));
    ASSERT_TRUE(PumpUntil(*link.client, *link.server, [&] { return !link.client->Handler()->Received().empty(); }));
    const Bytes back = link.client->Handler()->Received().at(0);
    EXPECT_EQ(Bytes(back.begin() + 6, back.begin() + 9), (Bytes{0x21, 0x22, 0x23}));
}

TEST(KeyExchangeTest, FramesWaitUntilTheKeyIsSetAndSplitPiecesStayPlain)
{
    EncryptedLink link;
    const Bytes early = Frame(ePacketNormal, {'e', 'a', 'r', 'l', 'y'});
    ASSERT_TRUE(link.client->SendMsgPacket(PacketOf(early)));
    Tamsel::PacketPtr large = NormalFrame(20000, 9);
    const Bytes largeBytes = UnreadBytes(*large);
    ASSERT_TRUE(link.client->SendMsgPacket(large));
    EXPECT_TRUE(link.client->Writes().empty());

    ASSERT_TRUE(link.Exchange());
    ASSERT_TRUE(PumpUntil(*link.client, *link.server, [&] { return link.server->Handler()->Received().size() == 2; }));
    const auto writes = link.client->Writes();
    ASSERT_EQ(writes.size(), 4u); // the key, the early frame, two pieces
    EXPECT_EQ(FrameHeader::Read(writes[1].data()).kind, ePacketEncrypted);
    EXPECT_EQ(FrameHeader::Read(writes[2].data()).kind, ePacketAutoSplitLarge);
    // Pieces carry the packet as it is: the wire demands it.
    EXPECT_TRUE(std::search(writes[2].begin(), writes[2].end(), largeBytes.begin(), largeBytes.begin() + 100)
                != writes[2].end());
    const auto received = link.server->Handler()->Received();
    EXPECT_EQ(Bytes(received[0].begin() + 6, received[0].begin() + 11), (Bytes{'e', 'a', 'r', 'l', 'y'}));
    EXPECT_EQ(received[1], largeBytes);
}

// A packet handed to several encrypted sessions, held for a key or kept by its caller is never
// changed by a send: every link gets the message, encrypted once.
TEST(KeyExchangeTest, EncryptedSendLeavesTheCallersPacketAsItWas)
{
    EncryptedLink first;
    EncryptedLink second;
    ASSERT_TRUE(first.Exchange());
    const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Bytes message = Frame(ePacketNormal, payload);
    Tamsel::PacketPtr packet = PacketOf(message);

    ASSERT_TRUE(second.client->SendMsgPacket(packet)); // held until the second key is set
    ASSERT_TRUE(first.client->SendMsgPacket(packet));
    EXPECT_EQ(UnreadBytes(*packet), message);
    ASSERT_TRUE(second.Exchange());
    ASSERT_TRUE(first.client->SendMsgPacket(packet));
    EXPECT_EQ(UnreadBytes(*packet), message);

    ASSERT_TRUE(PumpUntil(*first.client, *first.server, [&] { return first.server->Handler()->Received().size() == 2; }));
    ASSERT_TRUE(PumpUntil(*second.client, *second.server, [&] { return !second.server->Handler()->Received().empty(); }));
    for (TestSession* server : {first.server.get(), first.server.get(), second.server.get()}) {
        for (const Bytes& received : server->Handler()->Received()) {
            ASSERT_EQ(received.size(), 22u);
            EXPECT_EQ(Bytes(received.begin() + 6, received.begin() + 16), payload);
        }
    }
}

// Sets the frame limit (and the read buffer with it) for one test.
class ScopedMaxPacketSize {
public:
    explicit ScopedMaxPacketSize(std::uint32_t size) { SetMaxPacketSize(size); }
    ~ScopedMaxPacketSize()
    {
        MaxPacketSize = m_maxPacketSize;
        ReadBufferSize = m_readBufferSize;
    }

private:
    std::uint32_t m_maxPacketSize = MaxPacketSize;
    std::uint32_t m_readBufferSize = ReadBufferSize;
};

// The peer measures the padded payload against its limit: a frame that padding would take past it
// is split instead, and a frame whose padding fits still goes out whole and encrypted.
TEST(KeyExchangeTest, PaddingNeverTakesAFramePastTheLimit)
{
    ScopedMaxPacketSize limit(1000);
    EncryptedLink link;
    ASSERT_TRUE(link.Exchange());
    const struct {
        const char* name;
        bool withHeader;
        std::uint32_t payload;
        bool split;
    } cases[] = {
        {"packet of 1000 bytes", true, 994, true},
        {"packet of 998 bytes", true, 992, false},
        {"payload of 1000 bytes", false, 1000, true},
        {"payload of 992 bytes", false, 992, false},
    };
    std::size_t delivered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes payload(c.payload);
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 13 + c.payload);
        link.client->ClearWrites();
        ASSERT_TRUE(c.withHeader ? link.client->SendMsgPacket(PacketOf(Frame(ePacketNormal, payload)))
                                 : link.client->SendMsgBinaryNoHeader(PacketOf(payload)));
        for (const Bytes& write : link.client->Writes()) {
            const FrameHeader header = FrameHeader::Read(write.data());
            EXPECT_LE(header.length, 1000u);
            EXPECT_EQ(header.kind, c.split ? ePacketAutoSplitLarge : ePacketEncrypted);
        }
        ++delivered;
        ASSERT_TRUE(PumpUntil(*link.client, *link.server, [&] {
            return link.server->Handler()->Received().size() == delivered || link.server->IsShuttingDown();
        }));
        ASSERT_FALSE(link.server->IsShuttingDown());
        const Bytes received = link.server->Handler()->Received().back();
        EXPECT_EQ(Bytes(received.begin() + 6, received.begin() + 6 + c.payload), payload);
    }
}

// Frames held for the key were reported sent: when one cannot go out after all, the link closes
// with an Error line rather than serve with a gap in its stream.
TEST(KeyExchangeTest, HeldFrameThatCannotBeSentClosesTheLink)
{
    Tamsel::ScopedLogCapture log;
    EncryptedLink link;
    ASSERT_TRUE(link.client->SendMsgPacket(NormalFrame(10, 1)));
    ASSERT_TRUE(link.client->SendMsgPacket(NormalFrame(10, 2)));
    link.client->refuseWritesAfter = 1; // the answer with the key goes out, the held frames do not
    link.client->Open();
    link.server->Open();
    ASSERT_TRUE(PumpUntil(*link.client, *link.server,
                          [&] { return link.client->IsShuttingDown() || link.client->Handler(); }));
    EXPECT_EQ(link.client->shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{3, true}}));
    EXPECT_EQ(link.client->Writes().size(), 1u);
    EXPECT_EQ(link.clientManager.Last(), nullptr);
    EXPECT_TRUE(log.Contains("frame held for the session key could not be sent, closing the link; 1 more dropped",
                             "Network"));
    EXPECT_FALSE(link.client->SendMsgPacket(NormalFrame(10, 3)));
}

TEST(KeyExchangeTest, ServerRefusesAnotherMethod)
{
    Tamsel::ScopedLogCapture log;
    RecordingManager manager;
    TestSession server(&SharedServerService(), manager);
    server.Open();
    server.ClearWrites();

    Tamsel::PacketPtr key(new Tamsel::Packet(16, true));
    key->writeInto("0123456789abcdef", 16);
    Tamsel::PacketPtr message = ProtocolNetworkInternal::MakePacket_ResponseSessionKey(*key, "DES", {8}, {"CBC"});
    FrameHeader::WriteKind(message->GetReadPtr(), ePacketInternal);
    EXPECT_TRUE(server.Feed(UnreadBytes(*message)));

    EXPECT_TRUE(log.Contains("unsupported method, shutdown "));
    EXPECT_EQ(server.Written(), UnreadBytes(*[] {
                  Tamsel::PacketPtr refusal = ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod();
                  FrameHeader::WriteKind(refusal->GetReadPtr(), ePacketInternal);
                  return refusal;
              }()));
    EXPECT_EQ(server.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{6, false}}));
    EXPECT_FALSE(server.IsSessionKeyReady());
    EXPECT_EQ(manager.Last(), nullptr);
}

TEST(KeyExchangeTest, ServerRefusesAKeyThatIsNotSixteenBytes)
{
    Tamsel::ScopedLogCapture log;
    RecordingManager manager;
    TestSession server(&SharedServerService(), manager);
    server.Open();
    const NetworkCryption& cryption = *SharedServerService().GetCryption();
    const std::uint8_t fifteen[15] = {};
    Tamsel::PacketPtr encrypted =
        cryption.EncryptTheSessionKey(cryption.GetModulus(), cryption.GetExponent(), fifteen, sizeof(fifteen));
    ASSERT_TRUE(encrypted);
    Tamsel::PacketPtr message = ProtocolNetworkInternal::MakePacket_ResponseSessionKey(*encrypted, "AES", {16}, {"CBC"});
    FrameHeader::WriteKind(message->GetReadPtr(), ePacketInternal);
    EXPECT_TRUE(server.Feed(UnreadBytes(*message)));
    EXPECT_TRUE(log.Contains("invalid session key, shutdown, Service Name: SecureServer"));
    EXPECT_EQ(server.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{6, false}}));
    EXPECT_FALSE(server.IsSessionKeyReady());
}

// The client's refusals of a server key: nothing is sent and the link closes with reason 6.
struct RefusedKeyCase {
    const char* name;
    Bytes modulus;
    Bytes exponent;
    const char* pinned;
    const char* logLine;
};

class ClientRefusesServerKey : public ::testing::TestWithParam<RefusedKeyCase> {};

TEST_P(ClientRefusesServerKey, ClosesWithoutAnswering)
{
    const RefusedKeyCase& c = GetParam();
    Tamsel::ScopedLogCapture log;
    auto service = MakeService(eProtocolTCPS, false, "SecureClient");
    service->PinnedKeyFingerprint = c.pinned;
    RecordingManager manager;
    TestSession client(service.get(), manager);
    client.Open();

    const Tamsel::PacketPtr modulus = c.modulus.empty() ? SharedServerService().GetCryption()->GetModulus()
                                                        : PacketOf(c.modulus);
    Tamsel::PacketPtr message =
        ProtocolNetworkInternal::MakePacket_SendPublicKey(*modulus, *PacketOf(c.exponent), {"AES"});
    FrameHeader::WriteKind(message->GetReadPtr(), ePacketInternal);
    EXPECT_TRUE(client.Feed(UnreadBytes(*message)));

    EXPECT_TRUE(client.Writes().empty());
    EXPECT_EQ(client.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{6, true}}));
    EXPECT_FALSE(client.IsSessionKeyReady());
    EXPECT_EQ(manager.Last(), nullptr);
    EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClientRefusesServerKey,
    ::testing::Values(RefusedKeyCase{"512 bits", Bytes(64, 0xC5), {0x01, 0x00, 0x01}, "", "too short: 512 bits"},
                      RefusedKeyCase{"58 bytes", Bytes(58, 0xC5), {0x03}, "", "too short: 464 bits"},
                      RefusedKeyCase{"not a number", {}, {}, "", "server public key is not usable"},
                      RefusedKeyCase{"another pinned key", {}, {0x03, 0xE9}, "00ff", "pinned fingerprint"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(KeyExchangeTest, PinnedFingerprintOfTheRightKeyIsAccepted)
{
    EncryptedLink link;
    const NetworkCryption& cryption = *SharedServerService().GetCryption();
    Tamsel::String pinned = NetworkCryption::KeyFingerprint(cryption.GetModulus(), cryption.GetExponent());
    std::transform(pinned.begin(), pinned.end(), pinned.begin(), [](char ch) { return std::toupper(ch); });
    link.clientService->PinnedKeyFingerprint = pinned;
    EXPECT_TRUE(link.Exchange());
}

TEST(KeyExchangeTest, ServerThatNeverSendsItsKeyTimesOut)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    Tamsel::ScopedLogCapture log;
    auto service = MakeService(eProtocolTCPS, false);
    RecordingManager manager;
    TestSession client(service.get(), manager);
    client.Open();
    clock.Advance(std::chrono::milliseconds(NetworkSessionBase::kHandshakeTimeOutMs - 1));
    EXPECT_FALSE(client._CheckHandshakeTimeOut());
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(client._CheckHandshakeTimeOut());
    EXPECT_EQ(client.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{6, true}}));
    EXPECT_TRUE(log.Contains("session key exchange timed out"));
    EXPECT_FALSE(client._CheckHandshakeTimeOut());

    auto plain = MakeService(eProtocolTCP, false);
    TestSession tcp(plain.get(), manager);
    clock.Advance(std::chrono::hours(1));
    EXPECT_FALSE(tcp._CheckHandshakeTimeOut());
}

TEST(KeyExchangeTest, KeyMessagesOutOfPlaceAreIgnored)
{
    Tamsel::ScopedLogCapture log;
    auto service = MakeService(eProtocolTCP, false);
    RecordingManager manager;
    TestSession tcp(service.get(), manager);
    tcp.Open();
    const NetworkCryption& cryption = *SharedServerService().GetCryption();
    Tamsel::PacketPtr message =
        ProtocolNetworkInternal::MakePacket_SendPublicKey(*cryption.GetModulus(), *cryption.GetExponent(), {"AES"});
    FrameHeader::WriteKind(message->GetReadPtr(), ePacketInternal);
    EXPECT_TRUE(tcp.Feed(UnreadBytes(*message)));
    EXPECT_TRUE(log.Contains("unexpected SendPublicKey ignored"));
    EXPECT_FALSE(tcp.IsSessionKeyReady());
    EXPECT_TRUE(tcp.Writes().empty());
}

} // namespace
} // namespace Network::Testing
