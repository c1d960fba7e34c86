#include "assistant/gui/market/MarketUploadSize.h"

#include "network/SessionCipher.h"
#include "protocol/FrameHeader.h"

bool FitsOneFrame(std::uint32_t frameSize, std::uint32_t maxPacketSize)
{
    constexpr std::uint64_t header = Network::FrameHeader::Size;
    if (frameSize < header)
        return true;
    return header + Network::PaddedCipherLength(frameSize - header) <= maxPacketSize;
}
