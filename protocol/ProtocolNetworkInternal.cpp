#include "protocol/ProtocolNetworkInternal.h"

#include "engine/core/Exception.h"
#include "engine/system/PerfTime.h"
#include "protocol/FrameHeader.h"

#include <limits>
#include <string>

namespace Network {

namespace {

constexpr std::int64_t kPongMinIntervalMs = 1000;
// The last-accepted time of a message not accepted yet: its first arrival always passes.
constexpr std::int64_t kNeverAccepted = std::numeric_limits<std::int64_t>::min();

// A growable packet holding a frame header (length 0, kind 0) and the message id.
Tamsel::PacketPtr BeginMessage(std::uint32_t messageId)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(1024, true));
    packet->SetMessageId(messageId);
    *packet << std::uint32_t{0} << std::uint16_t{ePacketNormal} << messageId;
    return packet;
}

Tamsel::PacketPtr FinishMessage(Tamsel::PacketPtr packet)
{
    const std::uint32_t length = packet->GetSize() - static_cast<std::uint32_t>(FrameHeader::Size);
    packet->WriteAt(&length, sizeof(length), 0);
    return packet;
}

template <class T>
void WriteList(Tamsel::Packet& packet, const Tamsel::Vector<T>& items)
{
    packet << static_cast<std::uint32_t>(items.size());
    for (const T& item : items)
        packet << item;
}

// Every item takes at least 4 bytes, so a count above a quarter of what is left is a lie that
// must not drive an allocation or a long loop.
template <class T>
Tamsel::Vector<T> ReadList(Tamsel::Packet& packet)
{
    std::uint32_t count = 0;
    packet >> count;
    if (count > packet.GetUnreadSize() / 4)
        throw Tamsel::RangeException("List count exceeds the message: " + std::to_string(count));
    Tamsel::Vector<T> items(count);
    for (T& item : items)
        packet >> item;
    return items;
}

Tamsel::PacketPtr ReadNested(Tamsel::Packet& packet)
{
    Tamsel::PacketPtr nested(new Tamsel::Packet(1024, true));
    packet >> *nested;
    return nested;
}

std::int64_t ReadTime(Tamsel::Packet& packet)
{
    std::int64_t time = 0;
    packet >> time;
    return time;
}

} // namespace

Tamsel::PacketPtr ProtocolNetworkInternal::MakePacket_UnsupportedSymMethod()
{
    return FinishMessage(BeginMessage(eUnsupportedSymMethod));
}

Tamsel::PacketPtr ProtocolNetworkInternal::MakePacket_RequestPing(std::int64_t time)
{
    Tamsel::PacketPtr packet = BeginMessage(eRequestPing);
    *packet << time;
    return FinishMessage(packet);
}

Tamsel::PacketPtr ProtocolNetworkInternal::MakePacket_ResponseSessionKey(const Tamsel::Packet& encryptedKey,
                                                                         const Tamsel::String& method,
                                                                         const Tamsel::Vector<std::int32_t>& keySizes,
                                                                         const Tamsel::Vector<Tamsel::String>& modes)
{
    Tamsel::PacketPtr packet = BeginMessage(eResponseSessionKey);
    *packet << encryptedKey << std::string_view(method);
    WriteList(*packet, keySizes);
    WriteList(*packet, modes);
    return FinishMessage(packet);
}

Tamsel::PacketPtr ProtocolNetworkInternal::MakePacket_ResponsePong(std::int64_t time)
{
    Tamsel::PacketPtr packet = BeginMessage(eResponsePong);
    *packet << time;
    return FinishMessage(packet);
}

Tamsel::PacketPtr ProtocolNetworkInternal::MakePacket_SendPublicKey(const Tamsel::Packet& modulus,
                                                                    const Tamsel::Packet& exponent,
                                                                    const Tamsel::Vector<Tamsel::String>& methods)
{
    Tamsel::PacketPtr packet = BeginMessage(eSendPublicKey);
    *packet << modulus << exponent;
    WriteList(*packet, methods);
    return FinishMessage(packet);
}

ProtocolNetworkInternal::ICallbackReceiver::ICallbackReceiver()
{
    m_lastAccepted[eResponsePong] = kNeverAccepted;
    m_minInterval[eResponsePong] = kPongMinIntervalMs;
}

bool ProtocolNetworkInternal::ICallbackReceiver::ExceedFrequencyLimit(std::uint32_t messageId)
{
    const auto last = m_lastAccepted.find(messageId);
    if (last == m_lastAccepted.end())
        return false;
    const std::int64_t now = Tamsel::GetPerfTimeMs();
    const auto interval = m_minInterval.find(messageId);
    const std::int64_t minimum = interval == m_minInterval.end() ? 0 : interval->second;
    if (last->second != kNeverAccepted && now - last->second < minimum) {
        if (++m_droppedCount > 5)
            OnExceedFrequencyLimit();
        return true;
    }
    last->second = now;
    return false;
}

bool ProtocolNetworkInternal::ICallbackReceiver::Dispatch(Tamsel::Packet& payload)
{
    std::uint32_t messageId = 0;
    payload >> messageId;
    payload.SetMessageId(messageId);
    switch (messageId) {
    case eUnsupportedSymMethod:
        On_UnsupportedSymMethod();
        return true;
    case eRequestPing:
        On_RequestPing(ReadTime(payload));
        return true;
    case eResponsePong: {
        const std::int64_t time = ReadTime(payload);
        if (!ExceedFrequencyLimit(messageId))
            On_ResponsePong(time);
        return true;
    }
    case eResponseSessionKey: {
        Tamsel::PacketPtr encryptedKey = ReadNested(payload);
        Tamsel::String method;
        payload >> method;
        const auto keySizes = ReadList<std::int32_t>(payload);
        const auto modes = ReadList<Tamsel::String>(payload);
        if (!ExceedFrequencyLimit(messageId))
            On_ResponseSessionKey(encryptedKey, method, keySizes, modes);
        return true;
    }
    case eSendPublicKey: {
        Tamsel::PacketPtr modulus = ReadNested(payload);
        Tamsel::PacketPtr exponent = ReadNested(payload);
        const auto methods = ReadList<Tamsel::String>(payload);
        On_SendPublicKey(modulus, exponent, methods);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Network
