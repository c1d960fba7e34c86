#include "engine/log/MemoryLogListener.h"
#include "engine/session/PacketReceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Tamsel {
namespace {

// Keeps the first u32 after the read position of every packet it is handed.
class NumberReceiver : public PacketReceiver {
public:
    std::vector<std::uint32_t> handled;
    std::function<void(std::uint32_t)> onHandle;

    // Handed over in the last update.
    std::size_t Update()
    {
        const std::size_t before = handled.size();
        EXPECT_TRUE(OnUpdate(0));
        return handled.size() - before;
    }

protected:
    bool HandleInComingMsg(PacketPtr& packet) override
    {
        std::uint32_t number = 0;
        *packet >> number;
        handled.push_back(number);
        if (onHandle)
            onHandle(number);
        return true;
    }
};

PacketPtr NumberPacket(std::uint32_t number, bool withHeader = false)
{
    PacketPtr packet(new Packet(64, true));
    if (withHeader)
        *packet << std::uint32_t{4} << std::uint16_t{0};
    *packet << number;
    return packet;
}

void Receive(NumberReceiver& receiver, std::uint32_t first, std::uint32_t count)
{
    for (std::uint32_t n = first; n < first + count; ++n) {
        PacketPtr packet = NumberPacket(n);
        receiver.OnRecvPacket(packet, false);
    }
}

std::vector<std::uint32_t> Sequence(std::uint32_t first, std::uint32_t count)
{
    std::vector<std::uint32_t> numbers(count);
    for (std::uint32_t i = 0; i < count; ++i)
        numbers[i] = first + i;
    return numbers;
}

TEST(PacketReceiverTest, AnUpdateHandsOverAtMost128InArrivalOrder)
{
    NumberReceiver receiver;
    EXPECT_EQ(receiver.Update(), 0u);
    Receive(receiver, 0, 300);
    EXPECT_EQ(receiver.Update(), 128u);
    EXPECT_EQ(receiver.Update(), 128u);
    EXPECT_EQ(receiver.Update(), 44u);
    EXPECT_EQ(receiver.Update(), 0u);
    EXPECT_EQ(receiver.handled, Sequence(0, 300));
}

TEST(PacketReceiverTest, AFullFrontQueueLeavesTheNewArrivalsForTheNextUpdate)
{
    NumberReceiver receiver;
    Receive(receiver, 0, 256);
    EXPECT_EQ(receiver.Update(), 128u); // 128 stay in the front queue
    Receive(receiver, 256, 10);
    EXPECT_EQ(receiver.Update(), 128u); // the front runs dry at the limit: nothing more
    EXPECT_EQ(receiver.Update(), 10u);
    EXPECT_EQ(receiver.handled, Sequence(0, 266));
}

TEST(PacketReceiverTest, SkippingTheHeaderStartsTheHandlerAtTheMessage)
{
    NumberReceiver receiver;
    PacketPtr framed = NumberPacket(7, true);
    receiver.OnRecvPacket(framed, true);
    PacketPtr bare = NumberPacket(8);
    receiver.OnRecvPacket(bare, false);
    receiver.Update();
    EXPECT_EQ(receiver.handled, (std::vector<std::uint32_t>{7, 8}));
}

TEST(PacketReceiverTest, APacketTooShortForItsHeaderIsDroppedWithTheCrashLine)
{
    ScopedLogCapture logs;
    NumberReceiver receiver;
    PacketPtr shortPacket = NumberPacket(1);
    receiver.OnRecvPacket(shortPacket, true);
    EXPECT_TRUE(logs.Contains("\tCrash occured! File : "));
    EXPECT_TRUE(logs.Contains("function : Tamsel::PacketReceiver::OnRecvPacket, line : "));
    Receive(receiver, 2, 1);
    receiver.Update();
    EXPECT_EQ(receiver.handled, (std::vector<std::uint32_t>{2}));
}

TEST(PacketReceiverTest, AHandlerThatThrowsLosesOnlyItsOwnPacket)
{
    ScopedLogCapture logs;
    NumberReceiver receiver;
    receiver.onHandle = [](std::uint32_t n) {
        if (n == 3)
            throw std::runtime_error("handler failed");
    };
    Receive(receiver, 0, 6);
    EXPECT_EQ(receiver.Update(), 4u); // 0, 1, 2 and the failed 3
    EXPECT_TRUE(logs.Contains("function : Tamsel::PacketReceiver::OnUpdate, line : "));
    EXPECT_EQ(receiver.Update(), 2u);
    EXPECT_EQ(receiver.handled, Sequence(0, 6));
}

// Producers on several threads while the owner updates: every packet arrives once, and each
// producer's packets in the order it sent them.
TEST(PacketReceiverTest, PacketsFromManyThreadsAreNeitherLostNorReordered)
{
    constexpr std::uint32_t kProducers = 4;
    constexpr std::uint32_t kPerProducer = 10000;
    NumberReceiver receiver;
    std::atomic<std::uint32_t> finished{0};
    std::vector<std::thread> producers;
    for (std::uint32_t p = 0; p < kProducers; ++p) {
        producers.emplace_back([&receiver, &finished, p] {
            Receive(receiver, p * kPerProducer, kPerProducer);
            ++finished;
        });
    }
    while (finished < kProducers)
        receiver.OnUpdate(0);
    for (std::thread& producer : producers)
        producer.join();
    while (receiver.Update() > 0) {
    }

    ASSERT_EQ(receiver.handled.size(), std::size_t{kProducers} * kPerProducer);
    std::map<std::uint32_t, std::uint32_t> nextOf;
    for (std::uint32_t number : receiver.handled) {
        const std::uint32_t producer = number / kPerProducer;
        ASSERT_EQ(number, producer * kPerProducer + nextOf[producer]) << "producer " << producer;
        ++nextOf[producer];
    }
}

} // namespace
} // namespace Tamsel
