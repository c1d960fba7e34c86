// The text decoders: the engine's UTF-8 decoder and the locale's narrow ("ANSI") decoder under a
// UTF-8 locale, on any bytes. Whatever the UTF-8 decoder makes of them must come back unchanged
// through the encoder and the decoder.
//
// Input: the bytes, all of them.

#include "support/FuzzSupport.h"

#include "engine/text/Ansi.h"
#include "engine/text/Utf8.h"

#include <vector>

using namespace Tamsel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes in a block of their own exact size, so that reading one byte too far is caught.
    const std::vector<char> bytes(data, data + size);
    const WString decoded = Utf8::Decode(bytes.data(), bytes.size());
    const String encoded = Utf8::Encode(decoded.data(), decoded.size());
    if (Utf8::Decode(encoded.data(), encoded.size()) != decoded)
        Fuzz::Fail("UTF-8 text changed through the encoder");

    WString wide;
    if (Ansi::Decode(bytes.data(), bytes.size(), wide)) {
        const String narrow = Ansi::Encode(wide.data(), wide.size());
        WString again;
        if (!Ansi::Decode(narrow.data(), narrow.size(), again) || again != wide)
            Fuzz::Fail("locale text changed through the encoder");
    }
    return 0;
}
