#include "network/posix/SockUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {
namespace {

struct SocketPair {
    SocketHandle ends[2] = {INVALID_SOCKET_HANDLE, INVALID_SOCKET_HANDLE};
    SocketPair() { EXPECT_EQ(SockUtil::CreateSocketPair(ends), 0); }
    ~SocketPair()
    {
        for (SocketHandle end : ends) {
            if (end != INVALID_SOCKET_HANDLE)
                SockUtil::CloseSocket(end);
        }
    }
};

TEST(SockUtilTest, SocketPairCarriesBytesBothWays)
{
    SocketPair pair;
    for (int from = 0; from < 2; ++from) {
        const char byte = static_cast<char>('a' + from);
        ASSERT_EQ(SockUtil::Send(pair.ends[from], &byte, 1), 1);
        char received = 0;
        ASSERT_EQ(::recv(pair.ends[1 - from], &received, 1, 0), 1);
        EXPECT_EQ(received, byte);
    }
}

TEST(SockUtilTest, NullOutputIsRefusedWithEinval)
{
    errno = 0;
    EXPECT_EQ(SockUtil::CreateSocketPair(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(SockUtilTest, NonBlockingReadReportsWouldBlock)
{
    SocketPair pair;
    ASSERT_EQ(SockUtil::SetNonBlocking(pair.ends[0]), 0);
    char byte;
    ASSERT_EQ(::recv(pair.ends[0], &byte, 1, 0), -1);
    EXPECT_TRUE(SockUtil::IsWouldBlock(errno));
    ASSERT_EQ(SockUtil::SetBlocking(pair.ends[0]), 0);
    ASSERT_EQ(SockUtil::Send(pair.ends[1], "x", 1), 1);
    EXPECT_EQ(::recv(pair.ends[0], &byte, 1, 0), 1);
}

TEST(SockUtilTest, SendToClosedPeerFailsWithoutSigpipe)
{
    SocketPair pair;
    SockUtil::CloseSocket(pair.ends[1]);
    pair.ends[1] = INVALID_SOCKET_HANDLE;
    // The first send may still be accepted; a later one meets the reset. Either way the process
    // lives on and sees EPIPE or ECONNRESET. The reset may come late on a loaded machine, so the
    // bound is generous; it is only reached when the send never fails.
    const char block[4096] = {};
    ssize_t result = 0;
    for (int i = 0; i < 10000 && result >= 0; ++i) {
        result = SockUtil::Send(pair.ends[0], block, sizeof(block));
        if (result >= 0)
            ::usleep(1000);
    }
    ASSERT_EQ(result, -1);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

TEST(SockUtilTest, SocketOptionsAndPendingError)
{
    SocketPair pair;
    const int size = 65536;
    EXPECT_EQ(SockUtil::SetSockOpt(pair.ends[0], SO_SNDBUF, &size, sizeof(size)), 0);
    EXPECT_EQ(SockUtil::GetSocketError(pair.ends[0]), 0);
}

} // namespace
} // namespace Network
