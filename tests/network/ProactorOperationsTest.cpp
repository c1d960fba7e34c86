#include "ProactorTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/proactor/Proactor.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Network;
using namespace ProactorTest;

namespace {

class OperationsFixture : public ::testing::Test {
protected:
    OperationsFixture() : proactor(2, &manager, 0)
    {
        EXPECT_EQ(proactor.Initialize(), 0);
        proactor.Start();
        recorder = Tamsel::SharedPtr<RecordingAsynchHandler>(new RecordingAsynchHandler());
    }
    ~OperationsFixture() override
    {
        proactor.SendStop();
        proactor.Wait();
    }

    AsynchHandlerPtr Handler() const { return AsynchHandlerPtr(recorder); }
    static Tamsel::PacketPtr PacketWithFree(std::uint32_t capacity, std::uint32_t used)
    {
        Tamsel::PacketPtr packet(new Tamsel::Packet(capacity, false));
        packet->CommitWrite(used);
        return packet;
    }
    bool LoggedAt(std::int32_t level) const
    {
        for (const auto& line : logs.Lines())
            if (line.level == level && line.logName == "Network")
                return true;
        return false;
    }

    Tamsel::ScopedLogCapture logs;
    CountingManager manager;
    Proactor proactor;
    Tamsel::SharedPtr<RecordingAsynchHandler> recorder;
};

} // namespace

TEST_F(OperationsFixture, ReadTakesAtMostTheFreeSpace)
{
    StreamPair pair;
    Asynch_Read_Stream read;
    ASSERT_EQ(read.open(Handler(), pair.ends[0]), 0);
    Tamsel::PacketPtr packet = PacketWithFree(32, 29);
    ASSERT_EQ(::write(pair.ends[1], "0123456789", 10), 10);
    ASSERT_EQ(read.read(packet, 1000), 0);
    ASSERT_TRUE(recorder->WaitForCount(1));
    const SCompletionRecord record = recorder->Records()[0];
    EXPECT_EQ(record.bytes, 3u);
    EXPECT_EQ(record.success, 1);
    EXPECT_NE(record.threadId, Tamsel::Thread::GetCurrentThreadId());
    ASSERT_TRUE(WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; }));
    EXPECT_EQ(packet->GetFreeSpace(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet->GetBuffer()) + 29, 3), "012");

    // Full now: refused without a word, and nothing is left outstanding.
    logs.Clear();
    errno = 0;
    EXPECT_EQ(read.read(packet, 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    EXPECT_FALSE(LoggedAt(Tamsel::LOG_LEVEL_ERROR));
    proactor.close_socket(pair.ends[0]);
    pair.ends[0] = -1;
}

TEST_F(OperationsFixture, ReadsAndWritesWithoutAHandlerStartNothing)
{
    StreamPair pair;
    Tamsel::PacketPtr packet = PacketWithFree(64, 8);
    Asynch_Read_Stream neverOpenedRead, cancelledRead;
    Asynch_Write_Stream neverOpenedWrite, cancelledWrite;
    ASSERT_EQ(cancelledRead.open(Handler(), pair.ends[0]), 0);
    ASSERT_EQ(cancelledWrite.open(Handler(), pair.ends[0]), 0);
    cancelledRead.cancel();
    cancelledWrite.cancel();
    logs.Clear();
    EXPECT_EQ(neverOpenedRead.read(packet, 8), -1);
    EXPECT_EQ(cancelledRead.read(packet, 8), -1);
    EXPECT_EQ(neverOpenedWrite.write(packet, 8), -1);
    EXPECT_EQ(cancelledWrite.write(packet, 8), -1);
    EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    EXPECT_FALSE(LoggedAt(Tamsel::LOG_LEVEL_ERROR));

    Asynch_Write_Stream write;
    ASSERT_EQ(write.open(Handler(), pair.ends[0]), 0);
    EXPECT_EQ(write.write(PacketWithFree(64, 0), 8), -1);
    EXPECT_TRUE(logs.Contains("Asynch_Write_Stream::write: Attempt to write 0 bytes.", "Network"));
    EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);
    proactor.close_socket(pair.ends[0]);
    pair.ends[0] = -1;
}

TEST_F(OperationsFixture, PartialWritesToASlowReaderArriveInOrder)
{
    constexpr std::uint32_t kBytes = 8 << 20;
    SocketHandle ends[2];
    ASSERT_EQ(SockUtil::CreateSocketPair(ends), 0);
    // Far less room on the way than the packet holds; the reader takes small bites.
    const int sendRoom = 64 * 1024;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &sendRoom, sizeof(sendRoom));
    Tamsel::PacketPtr packet(new Tamsel::Packet(kBytes, false));
    for (std::uint32_t i = 0; i < kBytes; ++i)
        packet->GetBuffer()[i] = static_cast<std::uint8_t>(i * 7 % 251);
    packet->CommitWrite(kBytes);

    Asynch_Write_Stream write;
    std::atomic<bool> finished{false};
    // The session's way: the rest of a partly sent packet goes out next, from the completion.
    recorder->onWrite = [&](const Asynch_Write_Stream_Result& result) {
        const Tamsel::PacketPtr& rest = result.message_block();
        if (result.success() && rest->GetUnreadSize() > 0)
            EXPECT_EQ(write.write(rest, rest->GetUnreadSize()), 0);
        else
            finished = true;
    };
    ASSERT_EQ(write.open(Handler(), ends[0]), 0);
    ASSERT_EQ(write.write(packet, kBytes), 0);

    std::vector<std::uint8_t> received;
    received.reserve(kBytes);
    std::uint8_t chunk[1024];
    while (received.size() < kBytes) {
        const ssize_t n = ::recv(ends[1], chunk, sizeof(chunk), 0);
        ASSERT_GT(n, 0);
        received.insert(received.end(), chunk, chunk + n);
    }
    ASSERT_TRUE(WaitUntil([&] { return finished.load(); }));
    std::size_t misplaced = 0;
    for (std::uint32_t i = 0; i < kBytes; ++i)
        misplaced += received[i] != static_cast<std::uint8_t>(i * 7 % 251);
    EXPECT_EQ(misplaced, 0u);
    const auto writes = recorder->Records();
    EXPECT_GT(writes.size(), 1u) << "the reader was meant to be slow enough for partial writes";
    std::uint64_t sent = 0;
    for (const auto& record : writes)
        sent += record.bytes;
    EXPECT_EQ(sent, kBytes);
    recorder->onWrite = nullptr;
    proactor.close_socket(ends[0]);
    ::close(ends[1]);
}

TEST_F(OperationsFixture, AClosedSocketEndsItsPendingReadWithOneAbortedCompletion)
{
    StreamPair pair;
    Asynch_Read_Stream read;
    ASSERT_EQ(read.open(Handler(), pair.ends[0]), 0);
    ASSERT_EQ(read.read(PacketWithFree(64, 0), 64), 0);
    ASSERT_EQ(proactor.close_socket(pair.ends[0]), 0);
    pair.ends[0] = -1;
    ASSERT_TRUE(recorder->WaitForCount(1));
    // Nothing else is outstanding, so no second completion can follow.
    ASSERT_TRUE(WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; }));
    const auto records = recorder->Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].slot, "read");
    EXPECT_EQ(records[0].success, 0);
    EXPECT_EQ(records[0].error, EIoError::eAborted);
    EXPECT_EQ(records[0].bytes, 0u);
}

TEST_F(OperationsFixture, DatagramsAreCutOnlyWhenLargerThanTheRoom)
{
    struct Case {
        std::uint32_t size;
        std::uint32_t committed;
        bool cut;
    };
    const Case cases[] = {{31, 31, false}, {32, 32, false}, {33, 32, true}, {0, 0, false}};
    BoundSocket receiver(SOCK_DGRAM);
    BoundSocket sender(SOCK_DGRAM);
    Asynch_Read_Dgram receive;
    ASSERT_EQ(receive.open(Handler(), receiver.socket), 0);
    const sockaddr_in target = receiver.address();
    std::size_t seen = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.size);
        logs.Clear();
        Tamsel::PacketPtr packet = PacketWithFree(32, 0);
        std::uint32_t room = 0;
        ASSERT_GE(receive.recvfrom(packet, room, 0, AF_INET, 5), 0);
        EXPECT_EQ(room, 32u);
        const std::string datagram(row.size, 'g');
        ASSERT_EQ(::sendto(sender.socket, datagram.data(), datagram.size(), 0,
                           reinterpret_cast<const sockaddr*>(&target), sizeof(target)),
                  static_cast<ssize_t>(row.size));
        ASSERT_TRUE(recorder->WaitForCount(++seen));
        const SCompletionRecord record = recorder->Records().back();
        EXPECT_EQ(record.bytes, row.size);
        EXPECT_EQ(record.remote.GetPort(), ntohs(sender.address().sin_port));
        ASSERT_TRUE(WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; }));
        EXPECT_EQ(packet->GetSize(), row.committed);
        EXPECT_EQ(logs.Contains("not enough message_block space, truncate it.", "Network"), row.cut);
    }
    proactor.close_socket(receiver.socket);
    receiver.socket = -1;
}

TEST_F(OperationsFixture, DatagramSendsTakeWhatThePacketHolds)
{
    BoundSocket receiver(SOCK_DGRAM);
    BoundSocket sender(SOCK_DGRAM);
    Asynch_Write_Dgram send;
    ASSERT_EQ(send.open(Handler(), sender.socket), 0);
    InetAddr target;
    target = receiver.address();
    std::uint32_t unchanged = 77;
    // An empty packet sends an empty datagram.
    ASSERT_GE(send.sendto(PacketWithFree(32, 0), unchanged, 0, target, 1), 0);
    EXPECT_EQ(unchanged, 77u);
    ASSERT_TRUE(recorder->WaitForCount(1));
    char buffer[8];
    EXPECT_EQ(::recv(receiver.socket, buffer, sizeof(buffer), 0), 0);

    // A completion that claims more than the packet holds skips only what it holds.
    Tamsel::PacketPtr five = PacketWithFree(32, 5);
    Asynch_Write_Dgram_Result result(AsynchHandlerPtr(), five, 0, 5, 0, sender.socket);
    result.complete(9, 1, 0, EIoError::eSuccess);
    EXPECT_EQ(result.bytes_transferred(), 5u);
    EXPECT_EQ(five->GetUnreadSize(), 0u);
    proactor.close_socket(sender.socket);
    sender.socket = -1;
}

TEST_F(OperationsFixture, AcceptNeedsRoomForTheAddressesAndReportsTheConnection)
{
    BoundSocket listener(SOCK_STREAM);
    ASSERT_EQ(::listen(listener.socket, 4), 0);
    Asynch_Accept accept;
    ASSERT_EQ(accept.open(Handler(), listener.socket), 0);

    // One byte short of the first data and the two address areas: nothing is made.
    const std::size_t descriptors = OpenDescriptorCount();
    EXPECT_EQ(accept.accept(PacketWithFree(128, 128 - 67), 4, 0, AF_INET), -1);
    EXPECT_TRUE(logs.Contains("Asynch_Accept::accept::Buffer too small", "Network"));
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(Asynch_Result::GetLiveCount(), 0);

    // Exactly enough: started, and completed once the peer connects.
    Tamsel::PacketPtr packet = PacketWithFree(128, 128 - 64);
    ASSERT_EQ(accept.accept(packet, 0, 9, AF_INET), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = listener.address();
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    ASSERT_TRUE(recorder->WaitForCount(1));
    SCompletionRecord record = recorder->Records()[0];
    EXPECT_EQ(record.success, 1);
    ASSERT_NE(record.acceptHandle, INVALID_SOCKET_HANDLE);
    EXPECT_EQ(record.local.GetPort(), ntohs(target.sin_port));
    sockaddr_in clientEnd{};
    socklen_t length = sizeof(clientEnd);
    ::getsockname(client, reinterpret_cast<sockaddr*>(&clientEnd), &length);
    EXPECT_EQ(record.remote.GetPort(), ntohs(clientEnd.sin_port));
    // The address areas behind the data hold the same ends.
    sockaddr_in area{};
    std::memcpy(&area, packet->GetWritePtr() + Asynch_Accept_Result::kAddressAreaBytes, sizeof(area));
    EXPECT_EQ(area.sin_port, clientEnd.sin_port);
    ::close(record.acceptHandle);
    ::close(client);

    // The listening socket closed under a pending accept: its socket is closed, the slot hears -1.
    const std::size_t beforePending = OpenDescriptorCount();
    ASSERT_EQ(accept.accept(PacketWithFree(128, 0), 0, 0, AF_INET), 0);
    accept.cancel();
    proactor.close_socket(listener.socket);
    listener.socket = -1;
    ASSERT_TRUE(recorder->WaitForCount(2));
    record = recorder->Records()[1];
    EXPECT_EQ(record.error, EIoError::eAborted);
    EXPECT_EQ(record.acceptHandle, INVALID_SOCKET_HANDLE);
    ASSERT_TRUE(WaitUntil([] { return Asynch_Result::GetLiveCount() == 0; }));
    EXPECT_EQ(OpenDescriptorCount(), beforePending - 1) << "the listening socket and the reserved one are gone";
}
