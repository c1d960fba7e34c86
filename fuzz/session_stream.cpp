// The received byte stream of a session, cut into reads of input-chosen sizes: on a plain client
// link, on a plain server link that first expects the gateway line, and on an encrypted link whose
// session key is set. Frames of every kind, internal messages and split pieces come this way.
//
// Input: the stream from the front; from the back, the link (1 byte), the handler's answers
// (1 byte), then a 16-bit read size before each read.

#include "support/FuzzSupport.h"
#include "support/SessionFeed.h"

#include "network/NetworkCryption.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

using namespace Network;

namespace {

Fuzz::ServiceSet* g_services = nullptr;
ServiceInfo* g_encrypted = nullptr;
// The client's answer to the encrypted server's public key, carrying Fuzz::kSessionKey.
Testing::Bytes* g_keyAnswer = nullptr;

Testing::Bytes KeyAnswer(const NetworkCryption& cryption)
{
    const Tamsel::PacketPtr key = cryption.EncryptTheSessionKey(cryption.GetModulus(), cryption.GetExponent(),
                                                                Fuzz::kSessionKey.data(), Fuzz::kSessionKey.size());
    if (!key)
        Fuzz::Fail("the session key cannot be encrypted");
    const Tamsel::PacketPtr answer = ProtocolNetworkInternal::MakePacket_ResponseSessionKey(*key, "AES", {16}, {"CBC"});
    FrameHeader::WriteKind(answer->GetBuffer(), ePacketInternal);
    return Testing::UnreadBytes(*answer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeSessions();
    g_services = new Fuzz::ServiceSet;
    g_services->Add(eProtocolTCP, false, "FuzzClient");
    g_services->Add(eProtocolTCP, true, "FuzzGateway")->QQTGWString =
        "tgw_l7_forward\\r\\nHost: app.example:%1\\r\\n\\r\\n";
    g_encrypted = g_services->Add(eProtocolTCPS, true, "FuzzEncrypted");
    g_keyAnswer = new Testing::Bytes(KeyAnswer(*g_encrypted->GetCryption()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Fuzz::OpenedSession link(g_services->Pick(input));
    Testing::TestSession& session = link.session;
    if (session.GetServiceInfo() == g_encrypted && (!session.Feed(*g_keyAnswer) || !session.IsSessionKeyReady()))
        Fuzz::Fail("the encrypted link did not take the session key");
    if (!session.Handler())
        Fuzz::Fail("the link has no handler");
    Fuzz::ChooseHandlerAnswers(input, *session.Handler());
    Fuzz::FeedInReads(input, session);
    return 0;
}
