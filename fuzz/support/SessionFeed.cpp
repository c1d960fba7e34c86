#include "SessionFeed.h"

#include "FuzzSupport.h"

#include "network/PacketLimits.h"

namespace Fuzz {

void InitializeSessions()
{
    InitializeProcess();
    Network::SetMaxPacketSize(kMaxPacketSize);
}

Network::ServiceInfo* ServiceSet::Add(Network::ProtocolType protocol, bool isServer, const char* name)
{
    m_services.push_back(Network::Testing::MakeService(protocol, isServer, name));
    return m_services.back().get();
}

Network::ServiceInfo* ServiceSet::Pick(FuzzedDataProvider& input) const
{
    return m_services[input.ConsumeIntegralInRange<std::size_t>(0, m_services.size() - 1)].get();
}

void ChooseHandlerAnswers(FuzzedDataProvider& input, Network::Testing::RecordingHandler& handler)
{
    const std::uint8_t answers = input.ConsumeIntegral<std::uint8_t>();
    // Mostly the answers a working application gives, so that streams run on past a message.
    handler.acceptMessages = (answers & 0x3) != 0;
    handler.keepAfterWrongPacket = (answers & 0xC) != 0;
}

void FeedInReads(FuzzedDataProvider& input, Network::Testing::TestSession& session)
{
    while (input.remaining_bytes() > 0) {
        const std::size_t size = input.ConsumeIntegral<std::uint16_t>();
        const std::size_t take = size == 0 ? input.remaining_bytes() : size;
        const auto read = input.ConsumeBytes<std::uint8_t>(take);
        if (read.empty())
            return;
        if (!session.Feed(read))
            return;
    }
}

} // namespace Fuzz
