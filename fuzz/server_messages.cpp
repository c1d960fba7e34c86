// The game server's messages as the client dispatches them: a received frame's message id and
// fields read into the receiver's slots. The records a message carries, and the drop scheme that a
// ResponseDropScheme carries as Base64 text, must come back the same through their byte form.
//
// Input: what follows the frame header, the message id first.

#include "support/FuzzSupport.h"

#include "engine/core/Exception.h"
#include "protocol/FrameHeader.h"
#include "protocol/server/ProtocolGameServer.h"

#include <cstring>
#include <vector>

using namespace ProtocolGameServer;

namespace {

// Records are compared by their bytes: a real read from random bytes may be a NaN.
template <class Record>
void CheckByteForm(const Record& record)
{
    Tamsel::Packet written(1024, true);
    ToPacket(written, record);
    Tamsel::Packet copy(written);
    Record again{};
    FromPacket(copy, again);
    Tamsel::Packet rewritten(1024, true);
    ToPacket(rewritten, again);
    if (copy.GetUnreadSize() != 0 || rewritten.GetSize() != written.GetSize()
        || std::memcmp(rewritten.GetBuffer(), written.GetBuffer(), written.GetSize()) != 0)
        Fuzz::Fail("a record changed through its byte form");
}

class Receiver : public ICallbackReceiver {
public:
    void On_OperationResult(std::int32_t, bool, const Tamsel::String&) override {}
    void On_RegisterOrLoginOK(bool, const SAccountInfo& account, const StringMap& extras,
                              const Tamsel::String&) override
    {
        CheckByteForm(account);
        CheckByteForm(extras);
    }
    void On_Reserved2() override {}
    void On_ResponseOperationHistory(const Ravelin::OperationHistoryList& history) override { CheckByteForm(history); }
    void On_ResponseDropScheme(const Tamsel::String& text) override
    {
        SDropSchemeResponse response;
        try {
            FromBase64Text(text, response);
        } catch (const Tamsel::RangeException&) {
            return;
        }
        CheckByteForm(response);
    }
    void On_Reserved5() override {}
    void On_UpdateAccountInfoResult(const Tamsel::String&, const Tamsel::String&, const Tamsel::String&,
                                    const Tamsel::String&) override
    {
    }
    void On_BulletinMsg(const Tamsel::String&, std::int32_t) override {}
    void On_Ping() override {}
    void On_AccountLoginAtAnotherPlace(const Tamsel::String&) override {}
    void On_MarketItemsList(const Ravelin::UploadedSettingInfoList& items) override { CheckByteForm(items); }
    void On_InventoryChanged(std::int32_t, const Ravelin::UploadedSettingInfoList& items) override
    {
        CheckByteForm(items);
    }
    void On_InventoryOperationResult(std::int32_t, std::int32_t) override {}
    void On_BillboardItemsList(const Ravelin::BillboardItemList& items) override { CheckByteForm(items); }
    void On_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data) override { CheckByteForm(data); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A received frame: its header, then the input, in a block of its own exact size so that
    // reading one byte too far is caught. Dispatch starts after the header.
    std::vector<std::uint8_t> frame(Network::FrameHeader::Size);
    frame.insert(frame.end(), data, data + size);
    Tamsel::Packet packet(Tamsel::PacketPtr(), frame.data(), static_cast<std::uint32_t>(frame.size()));
    packet.Skip(static_cast<std::uint32_t>(Network::FrameHeader::Size));
    Receiver receiver;
    try {
        Dispatch(packet, receiver);
    } catch (const Tamsel::RangeException&) {
        // A message shorter than its fields: the session drops it.
    }
    return 0;
}
