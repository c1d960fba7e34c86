// The screenshot block the hook's two ends share: the emulator side writes a header that may lie
// and the pixels into a block of whatever size it has, and the assistant reads the header back.
// Nothing may be written outside the block, and a block that holds a header gives it back as
// written.
//
// Input: from the back, the block's size (2 bytes) and the header's four fields (4 bytes each); the
// rest, from the front, is the pixels.

#include "support/FuzzSupport.h"

#include "platform/hook/HookFrame.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The block in a buffer of its own exact size, so that a write one byte too far is caught.
    std::vector<std::uint8_t> block(input.ConsumeIntegralInRange<std::size_t>(0, 4096));
    SHookFrameHeader header;
    header.width = input.ConsumeIntegral<std::int32_t>();
    header.height = input.ConsumeIntegral<std::int32_t>();
    header.bitsPerPixel = input.ConsumeIntegral<std::int32_t>();
    header.size = input.ConsumeIntegral<std::int32_t>();
    const std::vector<std::uint8_t> pixels = input.ConsumeRemainingBytes<std::uint8_t>();

    const std::size_t written = WriteHookFrame(block.data(), block.size(), header, pixels.data(), pixels.size());
    if (block.size() < static_cast<std::size_t>(kHookFrameHeaderSize)) {
        if (written != 0)
            Fuzz::Fail("pixels were written into a block too small for the header");
        return 0;
    }
    if (written != std::min(pixels.size(), block.size() - kHookFrameHeaderSize))
        Fuzz::Fail("the pixels written are not those the block holds");
    const SHookFrameHeader back = ReadHookFrameHeader(block.data());
    if (back.width != header.width || back.height != header.height || back.bitsPerPixel != header.bitsPerPixel ||
        back.size != header.size)
        Fuzz::Fail("the header read back is not the one written");
    if (!std::equal(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(written),
                    block.begin() + kHookFrameHeaderSize))
        Fuzz::Fail("the pixels read back are not those written");
    return 0;
}
