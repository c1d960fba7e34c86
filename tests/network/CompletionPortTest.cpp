#include "ProactorTestSupport.h"

#include "network/posix/CompletionPort.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace Network;
using namespace ProactorTest;

namespace {

using EWait = CompletionPort::EWait;

class CompletionPortFixture : public ::testing::Test {
protected:
    CompletionPortFixture() { EXPECT_EQ(port.Create(0), 0); }

    CompletionPort::SCompletion Next()
    {
        CompletionPort::SCompletion completion;
        EXPECT_EQ(port.Wait(static_cast<std::int32_t>(kHangGuard.count() * 1000), completion), EWait::eCompletion);
        return completion;
    }
    // Nothing is queued and nothing parked is ready.
    bool Idle()
    {
        CompletionPort::SCompletion completion;
        return port.Wait(0, completion) == EWait::eTimedOut;
    }

    CompletionPort port;
};

bool IsNonBlocking(int socket)
{
    return (::fcntl(socket, F_GETFL) & O_NONBLOCK) != 0;
}

// Fills the socket's send buffer until the kernel takes no more.
void FillSendBuffer(int socket)
{
    const int small = 4096;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    std::vector<char> chunk(65536, 'x');
    while (::send(socket, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0) {
    }
}

} // namespace

TEST_F(CompletionPortFixture, WaitTellsCompletionTimeOutAndFailureApart)
{
    Overlapped record;
    ASSERT_EQ(port.Post(&record, 7, 3), 0);
    ASSERT_EQ(port.Post(nullptr, 5, 9), 0);
    CompletionPort::SCompletion first = Next();
    EXPECT_EQ(first.overlapped, &record);
    EXPECT_EQ(first.bytes, 7u);
    EXPECT_EQ(first.key, 3u);
    EXPECT_EQ(first.error, EIoError::eSuccess);
    CompletionPort::SCompletion empty = Next();
    EXPECT_EQ(empty.overlapped, nullptr);
    EXPECT_EQ(empty.bytes, 5u);
    EXPECT_EQ(empty.key, 9u);

    CompletionPort::SCompletion none;
    EXPECT_EQ(port.Wait(0, none), EWait::eTimedOut);
    EXPECT_EQ(port.Wait(20, none), EWait::eTimedOut);

    ASSERT_EQ(port.Close(nullptr), 0);
    errno = 0;
    EXPECT_EQ(port.Wait(0, none), EWait::eFailed);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(port.Post(&record, 0, 0), -1);
    EXPECT_EQ(port.Close(nullptr), -1);
}

TEST_F(CompletionPortFixture, AssociatedSocketsStayNonBlocking)
{
    StreamPair pair;
    ASSERT_FALSE(IsNonBlocking(pair.ends[0]));
    ASSERT_EQ(port.Associate(pair.ends[0]), 0);
    EXPECT_TRUE(IsNonBlocking(pair.ends[0]));
    EXPECT_EQ(port.Associate(pair.ends[0]), 0) << "already associated counts as success";
    EXPECT_EQ(port.SetBlocking(pair.ends[0]), 0);
    EXPECT_TRUE(IsNonBlocking(pair.ends[0]));
    EXPECT_EQ(port.Associate(-1), -1);

    // A socket the port does not know starts nothing.
    Overlapped read;
    char buffer[4];
    errno = 0;
    EXPECT_EQ(port.StartRead(pair.ends[1], read, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(Idle());
}

TEST_F(CompletionPortFixture, StartedOperationsCompleteOnceThroughTheWait)
{
    StreamPair pair;
    ASSERT_EQ(port.Associate(pair.ends[0]), 0);
    char buffer[16] = {};

    // Pending until the peer writes.
    Overlapped pending;
    ASSERT_EQ(port.StartRead(pair.ends[0], pending, buffer, sizeof(buffer)), 0);
    EXPECT_TRUE(Idle());
    ASSERT_EQ(::write(pair.ends[1], "hello", 5), 5);
    CompletionPort::SCompletion read = Next();
    EXPECT_EQ(read.overlapped, &pending);
    EXPECT_EQ(read.bytes, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_TRUE(Idle());

    // Data already there: done at once, yet handed out only by a wait.
    ASSERT_EQ(::write(pair.ends[1], "ab", 2), 2);
    Overlapped immediate;
    ASSERT_EQ(port.StartRead(pair.ends[0], immediate, buffer, sizeof(buffer)), 1);
    read = Next();
    EXPECT_EQ(read.overlapped, &immediate);
    EXPECT_EQ(read.bytes, 2u);
    EXPECT_TRUE(Idle());

    // The end of the stream is a successful read of 0 bytes.
    ::close(pair.ends[1]);
    pair.ends[1] = -1;
    Overlapped end;
    ASSERT_GE(port.StartRead(pair.ends[0], end, buffer, sizeof(buffer)), 0);
    read = Next();
    EXPECT_EQ(read.overlapped, &end);
    EXPECT_EQ(read.bytes, 0u);
    EXPECT_EQ(read.error, EIoError::eSuccess);
}

TEST_F(CompletionPortFixture, ClosingOrShuttingDownAbortsEachPendingOperationOnce)
{
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "close" : "shutdown");
        const std::size_t descriptorsBefore = OpenDescriptorCount();
        StreamPair pair;
        const int socket = pair.ends[0];
        FillSendBuffer(socket);
        ASSERT_EQ(port.Associate(socket), 0);
        char buffer[16];
        std::vector<char> data(4096, 'y');
        Overlapped read, write;
        ASSERT_EQ(port.StartRead(socket, read, buffer, sizeof(buffer)), 0);
        ASSERT_EQ(port.StartWrite(socket, write, data.data(), static_cast<std::uint32_t>(data.size())), 0);
        EXPECT_TRUE(Idle());

        if (closing) {
            ASSERT_EQ(port.CloseSocket(socket), 0);
            pair.ends[0] = -1;
            EXPECT_FALSE(port.IsAssociated(socket));
        } else {
            ASSERT_EQ(port.ShutdownSocket(socket), 0);
            EXPECT_TRUE(port.IsAssociated(socket));
        }
        std::vector<Overlapped*> aborted;
        for (int i = 0; i < 2; ++i) {
            CompletionPort::SCompletion completion = Next();
            EXPECT_EQ(completion.error, EIoError::eAborted);
            EXPECT_EQ(completion.bytes, 0u);
            aborted.push_back(completion.overlapped);
        }
        EXPECT_EQ(aborted, (std::vector<Overlapped*>{&read, &write}));
        EXPECT_TRUE(Idle());
        if (!closing) {
            // Still usable: a read after the shutdown meets the end of the stream.
            Overlapped after;
            ASSERT_GE(port.StartRead(socket, after, buffer, sizeof(buffer)), 0);
            EXPECT_EQ(Next().bytes, 0u);
            ASSERT_EQ(port.CloseSocket(socket), 0);
            pair.ends[0] = -1;
        }
        ::close(pair.ends[1]);
        pair.ends[1] = -1;
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    }
}

TEST_F(CompletionPortFixture, ANumberUsedAgainIsANewSocket)
{
    // Closed behind the port's back with a read pending: the number comes back at once.
    int first[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, first), 0);
    ASSERT_EQ(port.Associate(first[0]), 0);
    Overlapped stale;
    char buffer[8];
    ASSERT_EQ(port.StartRead(first[0], stale, buffer, sizeof(buffer)), 0);
    ::close(first[0]);
    ::close(first[1]);

    StreamPair pair;
    ASSERT_EQ(pair.ends[0], first[0]) << "the test needs the number used again";
    ASSERT_EQ(port.Associate(pair.ends[0]), 0);
    // The forgotten read ends; the new socket works on its own.
    CompletionPort::SCompletion completion = Next();
    EXPECT_EQ(completion.overlapped, &stale);
    EXPECT_EQ(completion.error, EIoError::eAborted);
    Overlapped fresh;
    ASSERT_EQ(port.StartRead(pair.ends[0], fresh, buffer, sizeof(buffer)), 0);
    ASSERT_EQ(::write(pair.ends[1], "z", 1), 1);
    completion = Next();
    EXPECT_EQ(completion.overlapped, &fresh);
    EXPECT_EQ(completion.bytes, 1u);
}

TEST_F(CompletionPortFixture, ConnectReportsRefusalSuccessAndAbort)
{
    // Refused: the address is bound but nobody listens.
    BoundSocket closedPort(SOCK_STREAM);
    const int refused = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(port.Associate(refused), 0);
    Overlapped refusal;
    ASSERT_GE(port.StartConnect(refused, refusal, closedPort.address()), 0);
    CompletionPort::SCompletion completion = Next();
    EXPECT_EQ(completion.overlapped, &refusal);
    EXPECT_EQ(completion.error, EIoError::eConnectionRefused);
    port.CloseSocket(refused);

    // Accepted by a listener.
    BoundSocket listener(SOCK_STREAM);
    ASSERT_EQ(::listen(listener.socket, 0), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(port.Associate(client), 0);
    Overlapped connect;
    ASSERT_GE(port.StartConnect(client, connect, listener.address()), 0);
    completion = Next();
    EXPECT_EQ(completion.overlapped, &connect);
    EXPECT_EQ(completion.error, EIoError::eSuccess);
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    EXPECT_EQ(::getpeername(client, reinterpret_cast<sockaddr*>(&peer), &length), 0);

    // Pending behind a full backlog, then closed: a failure, never a connection.
    std::vector<int> queued;
    for (int i = 0; i < 64; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in target = listener.address();
        ::connect(filler, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        queued.push_back(filler);
        pollfd waiting{filler, POLLOUT, 0};
        if (::poll(&waiting, 1, 200) == 0)
            break;
    }
    const int blocked = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(port.Associate(blocked), 0);
    Overlapped pending;
    ASSERT_EQ(port.StartConnect(blocked, pending, listener.address()), 0);
    CompletionPort::SCompletion none;
    ASSERT_EQ(port.Wait(50, none), EWait::eTimedOut);
    port.CloseSocket(blocked);
    completion = Next();
    EXPECT_EQ(completion.overlapped, &pending);
    EXPECT_EQ(completion.error, EIoError::eAborted);

    port.CloseSocket(client);
    for (int filler : queued)
        ::close(filler);
}

TEST_F(CompletionPortFixture, WritesReportWhatWentOut)
{
    SocketHandle pair[2];
    ASSERT_EQ(SockUtil::CreateSocketPair(pair), 0);
    const int small = 4096;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    ASSERT_EQ(port.Associate(pair[0]), 0);
    std::vector<char> data(8 << 20, 'w');
    Overlapped write;
    ASSERT_GE(port.StartWrite(pair[0], write, data.data(), static_cast<std::uint32_t>(data.size())), 0);
    CompletionPort::SCompletion completion = Next();
    EXPECT_EQ(completion.error, EIoError::eSuccess);
    EXPECT_GT(completion.bytes, 0u);
    EXPECT_LT(completion.bytes, data.size());
    port.CloseSocket(pair[0]);
    ::close(pair[1]);
}

TEST_F(CompletionPortFixture, DatagramReceiveReportsTheWholeSizeAndTheSender)
{
    BoundSocket receiver(SOCK_DGRAM);
    BoundSocket sender(SOCK_DGRAM);
    ASSERT_EQ(port.Associate(receiver.socket), 0);
    char buffer[10];
    Overlapped receive;
    ASSERT_EQ(port.StartReceiveFrom(receiver.socket, receive, buffer, sizeof(buffer)), 0);
    const std::string datagram(100, 'd');
    const sockaddr_in target = receiver.address();
    ASSERT_EQ(::sendto(sender.socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                       sizeof(target)),
              100);
    CompletionPort::SCompletion completion = Next();
    EXPECT_EQ(completion.bytes, 100u);
    EXPECT_EQ(receive.GetPeerAddress().sin_port, sender.address().sin_port);
}

TEST_F(CompletionPortFixture, AcceptLandsOnTheReservedDescriptor)
{
    BoundSocket listener(SOCK_STREAM);
    ASSERT_EQ(::listen(listener.socket, 4), 0);
    ASSERT_EQ(port.Associate(listener.socket), 0);
    for (const std::uint32_t firstData : {0u, 4u}) {
        SCOPED_TRACE(firstData);
        const int reserved = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        char buffer[8] = {};
        Overlapped accept;
        ASSERT_EQ(port.StartAccept(listener.socket, accept, reserved, buffer, firstData), 0);
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = listener.address();
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
        if (firstData) {
            CompletionPort::SCompletion none;
            EXPECT_EQ(port.Wait(50, none), EWait::eTimedOut) << "waits for the first bytes";
            ASSERT_EQ(::send(client, "ab", 2, 0), 2);
        }
        CompletionPort::SCompletion completion = Next();
        EXPECT_EQ(completion.overlapped, &accept);
        EXPECT_EQ(completion.error, EIoError::eSuccess);
        EXPECT_EQ(completion.bytes, firstData ? 2u : 0u);
        EXPECT_EQ(accept.GetAcceptedSocket(), reserved);
        EXPECT_TRUE(IsNonBlocking(reserved));
        EXPECT_EQ(port.IsAssociated(reserved), firstData != 0);
        sockaddr_in clientEnd{};
        socklen_t length = sizeof(clientEnd);
        ::getsockname(client, reinterpret_cast<sockaddr*>(&clientEnd), &length);
        EXPECT_EQ(accept.GetPeerAddress().sin_port, clientEnd.sin_port);
        EXPECT_EQ(accept.GetLocalAddress().sin_port, target.sin_port);
        if (firstData) {
            EXPECT_EQ(std::string(buffer, 2), "ab");
        }
        port.CloseSocket(reserved);
        ::close(client);
    }
}

TEST_F(CompletionPortFixture, ReadinessAndClosesRacingEndEachOperationOnce)
{
    constexpr int kSockets = 200;
    std::vector<std::unique_ptr<StreamPair>> pairs;
    std::vector<Overlapped> reads(kSockets);
    std::vector<std::atomic<int>> completed(kSockets);
    std::vector<char> buffers(kSockets);
    for (int i = 0; i < kSockets; ++i) {
        pairs.push_back(std::make_unique<StreamPair>());
        ASSERT_EQ(port.Associate(pairs[i]->ends[0]), 0);
        ASSERT_EQ(port.StartRead(pairs[i]->ends[0], reads[i], &buffers[i], 1), 0);
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 4; ++t)
        waiters.emplace_back([&] {
            CompletionPort::SCompletion completion;
            while (!stop.load()) {
                if (port.Wait(10, completion) == EWait::eCompletion && completion.overlapped)
                    completed[completion.overlapped - reads.data()].fetch_add(1);
            }
        });
    // Bytes arrive on even sockets while every third one is closed: some closes meet a read that
    // is just completing.
    std::thread writer([&] {
        for (int i = 0; i < kSockets; i += 2)
            ::send(pairs[i]->ends[1], "x", 1, MSG_NOSIGNAL);
    });
    std::thread closer([&] {
        for (int i = 0; i < kSockets; i += 3) {
            port.CloseSocket(pairs[i]->ends[0]);
            pairs[i]->ends[0] = -1;
        }
    });
    writer.join();
    closer.join();
    for (int i = 0; i < kSockets; ++i) {
        if (i % 3 != 0 && i % 2 != 0) {
            port.CloseSocket(pairs[i]->ends[0]);
            pairs[i]->ends[0] = -1;
        }
    }
    const bool allDone = WaitUntil([&] {
        for (const auto& count : completed)
            if (count.load() == 0)
                return false;
        return true;
    });
    stop = true;
    for (auto& waiter : waiters)
        waiter.join();
    ASSERT_TRUE(allDone);
    std::size_t twice = 0;
    for (const auto& count : completed)
        twice += count.load() != 1;
    EXPECT_EQ(twice, 0u);
    for (int i = 0; i < kSockets; ++i) {
        if (pairs[i]->ends[0] >= 0) {
            port.CloseSocket(pairs[i]->ends[0]);
            pairs[i]->ends[0] = -1;
        }
    }
}

TEST_F(CompletionPortFixture, CloseHandsEveryRecordToDiscardWithoutCompletingIt)
{
    Overlapped posted[3];
    for (Overlapped& record : posted)
        ASSERT_EQ(port.Post(&record, 1, 0), 0);
    StreamPair pair;
    ASSERT_EQ(port.Associate(pair.ends[0]), 0);
    Overlapped pending;
    char buffer[4];
    ASSERT_EQ(port.StartRead(pair.ends[0], pending, buffer, sizeof(buffer)), 0);

    std::vector<Overlapped*> discarded;
    ASSERT_EQ(port.Close([&](Overlapped* record) { discarded.push_back(record); }), 0);
    EXPECT_EQ(discarded, (std::vector<Overlapped*>{&posted[0], &posted[1], &posted[2], &pending}));
    CompletionPort::SCompletion none;
    EXPECT_EQ(port.Wait(0, none), EWait::eFailed);
}
