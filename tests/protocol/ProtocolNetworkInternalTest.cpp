#include "protocol/ProtocolNetworkInternal.h"

#include "engine/core/Clock.h"
#include "engine/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace Network {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Unread(const Tamsel::Packet& packet)
{
    return Bytes(packet.GetReadPtr(), packet.GetReadPtr() + packet.GetUnreadSize());
}

// The payload of a built frame: everything after the 6-byte header.
Tamsel::PacketPtr Payload(const Tamsel::PacketPtr& frame)
{
    Tamsel::PacketPtr payload(new Tamsel::Packet(*frame));
    payload->Skip(6);
    return payload;
}

struct Receiver : ProtocolNetworkInternal::ICallbackReceiver {
    std::vector<std::int64_t> pongs;
    std::vector<std::int64_t> pings;
    Tamsel::String method;
    Tamsel::Vector<std::int32_t> keySizes;
    Tamsel::Vector<Tamsel::String> modes;
    Bytes key;
    Bytes modulus;
    Tamsel::Vector<Tamsel::String> methods;
    int unsupported = 0;
    int exceeded = 0;

    void On_ResponsePong(std::int64_t time) override { pongs.push_back(time); }
    void On_ResponseSessionKey(const Tamsel::PacketPtr& encryptedKey, const Tamsel::String& m,
                               const Tamsel::Vector<std::int32_t>& sizes,
                               const Tamsel::Vector<Tamsel::String>& cipherModes) override
    {
        key = Unread(*encryptedKey);
        method = m;
        keySizes = sizes;
        modes = cipherModes;
    }
    void On_RequestPing(std::int64_t time) override { pings.push_back(time); }
    void On_SendPublicKey(const Tamsel::PacketPtr& n, const Tamsel::PacketPtr&,
                          const Tamsel::Vector<Tamsel::String>& m) override
    {
        modulus = Unread(*n);
        methods = m;
    }
    void On_UnsupportedSymMethod() override { ++unsupported; }
    void OnExceedFrequencyLimit() override { ++exceeded; }
};

TEST(ProtocolNetworkInternalTest, BuildersWriteTheFrameAndTheFields)
{
    const Tamsel::PacketPtr ping = ProtocolNetworkInternal::MakePacket_RequestPing(0x0102030405060708);
    EXPECT_EQ(Unread(*ping), (Bytes{12, 0, 0, 0, 0, 0, 0xC7, 0xB2, 0xCA, 0x14, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ping->GetMessageId(), ProtocolNetworkInternal::eRequestPing);
    EXPECT_EQ(Unread(*ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod()),
              (Bytes{4, 0, 0, 0, 0, 0, 0xC9, 0x8E, 0x32, 0x09}));

    Tamsel::Packet key(8, true);
    key.writeInto("\xAA\xBB", 2);
    Receiver receiver;
    ASSERT_TRUE(receiver.Dispatch(
        *Payload(ProtocolNetworkInternal::MakePacket_ResponseSessionKey(key, "AES", {16}, {"CBC"}))));
    EXPECT_EQ(receiver.key, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(receiver.method, "AES");
    EXPECT_EQ(receiver.keySizes, Tamsel::Vector<std::int32_t>{16});
    EXPECT_EQ(receiver.modes, Tamsel::Vector<Tamsel::String>{"CBC"});

    ASSERT_TRUE(receiver.Dispatch(*Payload(ProtocolNetworkInternal::MakePacket_SendPublicKey(key, key, {"AES", "X"}))));
    EXPECT_EQ(receiver.modulus, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(receiver.methods, (Tamsel::Vector<Tamsel::String>{"AES", "X"}));

    ASSERT_TRUE(receiver.Dispatch(*Payload(ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod())));
    ASSERT_TRUE(receiver.Dispatch(*Payload(ProtocolNetworkInternal::MakePacket_RequestPing(-5))));
    EXPECT_EQ(receiver.unsupported, 1);
    EXPECT_EQ(receiver.pings, std::vector<std::int64_t>{-5});
}

TEST(ProtocolNetworkInternalTest, MalformedMessagesAreRefused)
{
    Receiver receiver;
    Tamsel::Packet unknown(8, true);
    unknown << std::uint32_t{0x12345678};
    EXPECT_FALSE(receiver.Dispatch(unknown));

    Tamsel::PacketPtr shortPing = Payload(ProtocolNetworkInternal::MakePacket_RequestPing(1));
    shortPing->SetSize(shortPing->GetSize() - 1);
    EXPECT_THROW(receiver.Dispatch(*shortPing), Tamsel::RangeException);

    // A list count larger than the message could hold is refused before anything is allocated.
    Tamsel::Packet lying(64, true);
    Tamsel::Packet empty(8, true);
    lying << std::uint32_t{ProtocolNetworkInternal::eSendPublicKey} << empty << empty << std::uint32_t{0x7FFFFFFF};
    EXPECT_THROW(receiver.Dispatch(lying), Tamsel::RangeException);
    EXPECT_TRUE(receiver.pings.empty());
}

TEST(ProtocolNetworkInternalTest, PongsAreLimitedToOnePerSecond)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    Receiver receiver;
    auto pongAt = [&](std::int64_t ms) {
        clock.Advance(std::chrono::milliseconds(ms) - clock.Monotonic());
        receiver.Dispatch(*Payload(ProtocolNetworkInternal::MakePacket_ResponsePong(ms)));
    };
    pongAt(10);     // the first pong passes however early it comes
    pongAt(10000);
    pongAt(10500);
    pongAt(11000);
    EXPECT_EQ(receiver.pongs, (std::vector<std::int64_t>{10, 10000, 11000}));
    EXPECT_EQ(receiver.GetDroppedCount(), 1);

    for (int i = 1; i <= 5; ++i)
        pongAt(11000 + i);
    EXPECT_EQ(receiver.GetDroppedCount(), 6);
    EXPECT_EQ(receiver.exceeded, 1);
    pongAt(11100);
    EXPECT_EQ(receiver.exceeded, 2);
    // Other messages are never limited.
    EXPECT_FALSE(receiver.ExceedFrequencyLimit(ProtocolNetworkInternal::eRequestPing));
}

} // namespace
} // namespace Network
