#include "protocol/UIMessage.h"

#include "engine/log/Logging.h"

#include <Poco/Exception.h>

#include <exception>
#include <iomanip>

namespace {

constexpr std::uint32_t kMessageCapacity = 1024;

void LogDropped(std::uint32_t messageId, const std::string& reason)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Malformed UI message 0x" << std::hex << std::setw(8) << std::setfill('0')
                                                                     << messageId << " dropped: " << reason);
}

} // namespace

Tamsel::PacketPtr BeginUIMessage(std::uint32_t messageId)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(kMessageCapacity, true));
    packet->SetMessageId(messageId);
    *packet << messageId;
    return packet;
}

bool DispatchUIPacket(Tamsel::Packet& packet, const std::function<bool(std::uint32_t)>& handler)
{
    std::uint32_t messageId = 0;
    try {
        packet >> messageId;
        packet.SetMessageId(messageId);
        if (handler(messageId))
            return true;
        packet.Reset(false);
        return false;
    } catch (const Poco::Exception& error) {
        LogDropped(messageId, error.displayText());
    } catch (const std::exception& error) {
        LogDropped(messageId, error.what());
    }
    return false;
}

void AppendEncoded(Tamsel::Packet& message, const Tamsel::Packet& encoded)
{
    message.writeInto(encoded.GetReadPtr(), encoded.GetUnreadSize());
}
