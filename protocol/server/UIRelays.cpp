#include "protocol/server/UIRelays.h"

#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/server/RecordCodecs.h"

namespace ProtocolGameServer {

namespace {

template <class Record>
Tamsel::Packet Encoded(const Record& record)
{
    Tamsel::Packet packet(1024, true);
    ToPacket(packet, record);
    return packet;
}

} // namespace

Tamsel::PacketPtr Relay_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text)
{
    return ProtocolUILogic_Client::MakePacket_OperationResult(operation, success, text);
}

Tamsel::PacketPtr Relay_AccountInfoChanged()
{
    return ProtocolUILogic_Client::MakePacket_AccountInfoChanged();
}

Tamsel::PacketPtr Relay_ResponseOperationHistory(const Ravelin::OperationHistoryList& history)
{
    return ProtocolUILogic_Client::MakePacket_ResponseOperationHistory(Encoded(history));
}

Tamsel::PacketPtr Relay_BulletinMsg(const Tamsel::String& text, std::int32_t value)
{
    return ProtocolUILogic_Client::MakePacket_BulletinMsg(text, value);
}

Tamsel::PacketPtr Relay_MarketListsChanged(std::int32_t listKind, std::int32_t value)
{
    return ProtocolUILogic_Client::MakePacket_MarketListsChanged(listKind, value);
}

Tamsel::PacketPtr Relay_InventoryOperationResult(std::int32_t operation, std::int32_t settingId)
{
    return ProtocolUILogic_Client::MakePacket_InventoryOperationResult(operation, settingId);
}

Tamsel::PacketPtr Relay_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data)
{
    return ProtocolUILogic_Client::MakePacket_InventoryDataDownloaded(Encoded(data));
}

} // namespace ProtocolGameServer
