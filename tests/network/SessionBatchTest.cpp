#include "SessionTestSupport.h"

#include "network/PacketLimits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Network;
using namespace Network::Testing;

TEST(SessionBatchTest, LinksQueuedPacketsWhileTheirTotalStaysBelowTheLimitAndTakesNoneOut)
{
    struct SCase {
        const char* what;
        std::vector<std::uint32_t> queued;
        std::size_t linked;
    };
    const std::uint32_t limit = MaxPacketSize;
    const SCase cases[] = {
        {"an empty queue", {}, 0},
        {"one packet", {10}, 1},
        {"small packets all go", {10, 20, 30}, 3},
        {"the packet that would reach the limit stays, and so do those behind it",
         {limit / 2, limit / 4, limit / 4, 1},
         2},
        {"a first packet at the limit goes alone", {limit, 1}, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        const auto service = MakeService(eProtocolUDP, false);
        RecordingManager manager;
        TestSession session(service.get(), manager);
        std::vector<Tamsel::PacketPtr> queued;
        for (const std::uint32_t size : test.queued) {
            queued.push_back(PacketOf(Bytes(size, static_cast<std::uint8_t>(queued.size()))));
            // A link left from an earlier batch must not survive into this one.
            queued.back()->SetNext(PacketOf({0xEE}));
            session.GetOutMsgQueue().Push(queued.back());
        }

        Tamsel::PacketPtr batch;
        EXPECT_EQ(session._PrepareBestEndeavorSendDataBlock(batch), test.linked != 0);
        std::vector<Tamsel::Packet*> chain;
        for (Tamsel::PacketPtr packet = batch; packet; packet = packet->GetNext())
            chain.push_back(packet.get());
        ASSERT_EQ(chain.size(), test.linked);
        for (std::size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(chain[i], queued[i].get());
        EXPECT_EQ(session.GetOutMsgQueue().Size(), test.queued.size());
    }
}
