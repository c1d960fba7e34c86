// The zlib and LZMA wrappers decompressing hostile streams into output buffers whose size the
// input picks; and, in a third of the runs, input bytes compressed by zlib must decompress to
// themselves. (The LZMA encoder sets up half a megabyte of tables per call: it would slow every
// run down, and it only ever reads the program's own data.)
//
// Input: from the back, the work (1 byte: zlib stream, LZMA stream or zlib round trip) and the
// output room (16-bit); from the front, for an LZMA stream the 5 property bytes, then the bytes.

#include "support/FuzzSupport.h"

#include "engine/codec/Compression.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

using namespace Tamsel;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kLzmaPropertiesSize = 5;

void CheckZlibRoundTrip(const Bytes& source)
{
    Bytes packed(source.size() + source.size() / 1000 + 64);
    std::size_t packedLength = packed.size();
    if (!Zlib_Compress(packed.data(), packedLength, source.data(), source.size()))
        Fuzz::Fail("zlib did not compress into its bound");
    Bytes unpacked(source.size());
    std::size_t unpackedLength = unpacked.size();
    if (!Zlib_Uncompress(unpacked.data(), unpackedLength, packed.data(), packedLength) || unpacked != source)
        Fuzz::Fail("zlib did not give back what it compressed");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int work = input.ConsumeIntegralInRange(0, 2);
    if (work == 2) {
        CheckZlibRoundTrip(input.ConsumeRemainingBytes<unsigned char>());
        return 0;
    }
    // Exactly the room chosen, in a block of its own, so that writing one byte too far is caught.
    Bytes output(input.ConsumeIntegral<std::uint16_t>());
    std::size_t outputLength = output.size();
    if (work == 1) {
        const Bytes properties = input.ConsumeBytes<unsigned char>(kLzmaPropertiesSize);
        const Bytes stream = input.ConsumeRemainingBytes<unsigned char>();
        std::size_t consumed = stream.size();
        if (Lzma_Uncompress(output.data(), outputLength, stream.data(), consumed, properties.data(), properties.size())
            && (outputLength > output.size() || consumed > stream.size()))
            Fuzz::Fail("LZMA reports more than the buffers hold");
    } else {
        const Bytes stream = input.ConsumeRemainingBytes<unsigned char>();
        if (Zlib_Uncompress(output.data(), outputLength, stream.data(), stream.size()) && outputLength > output.size())
            Fuzz::Fail("zlib reports more than the buffer holds");
    }
    return 0;
}
