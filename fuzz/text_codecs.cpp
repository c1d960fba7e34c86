// The text decoders: Base64, hex and quoted-printable, and a Packet's Base64 and hex forms. Each
// decoded result must survive its encoder and decoder unchanged.
//
// Input: the text, all of it.

#include "support/FuzzSupport.h"

#include "engine/codec/StringCodec.h"
#include "engine/core/Exception.h"
#include "engine/packet/Packet.h"

#include <cstring>
#include <string_view>
#include <vector>

using namespace Tamsel;

namespace {

bool SamePacket(const Packet& a, const Packet& b)
{
    return a.GetSize() == b.GetSize() && a.GetReadOffset() == b.GetReadOffset()
        && (a.GetSize() == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetSize()) == 0);
}

// Loads a packet from its text form; a malformed text gives an empty packet or RangeException.
template <class Load>
void CheckPacketForm(std::string_view text, Load load)
{
    Packet packet(0);
    try {
        load(packet, text);
    } catch (const RangeException&) {
        return;
    }
    Packet again(0);
    again.FromBase64(packet.ToBase64());
    if (!SamePacket(packet, again))
        Fuzz::Fail("a packet changed through its Base64 form");
    again.FromHex(packet.ToHex());
    if (!SamePacket(packet, again))
        Fuzz::Fail("a packet changed through its hex form");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The text in a block of its own exact size, so that reading one byte too far is caught.
    const std::vector<char> block(data, data + size);
    const std::string_view text(block.data(), block.size());

    const String base64 = Base64Decode(text);
    const String encoded = Base64Encode(base64.data(), base64.size());
    if (Base64Decode(encoded) != base64)
        Fuzz::Fail("Base64 bytes changed through the encoder");

    const String hex = HexDecode(text);
    if (!hex.empty() && HexEncode(hex.data(), hex.size()) != String(text))
        Fuzz::Fail("hex text changed through the decoder");

    const String quoted = QuotedPrintableDecode(text);
    const String quotedAgain = QuotedPrintableEncode(quoted.data(), quoted.size());
    if (QuotedPrintableDecode(quotedAgain) != quoted)
        Fuzz::Fail("quoted-printable bytes changed through the encoder");

    CheckPacketForm(text, [](Packet& packet, std::string_view form) { packet.FromBase64(form); });
    CheckPacketForm(text, [](Packet& packet, std::string_view form) { packet.FromHex(form); });
    return 0;
}
