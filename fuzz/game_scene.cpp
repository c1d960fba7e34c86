// GameScene from bytes: an encoded image (any bytes; only PNG and JPEG of frame size are
// decoded) in colour or as stored, or a raw frame as another process hands it over, with a header that is not trusted.
// Raw frames keep to small sides so that each run stays fast; sides outside the accepted range
// pass through as they are.
//
// Input: from the back, the form (1 byte); for a raw frame the width and height (16-bit each,
// signed), the bits per pixel (1 byte) and whether the byte count is withheld (1 byte); the image
// bytes are the rest, from the front.

#include "support/FuzzSupport.h"

#include "assistant/recognition/GameScene.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

constexpr int kSmallSide = 64;

int SmallSide(int side)
{
    return side > 0 && side <= GameScene::kMaxRawFrameSide ? 1 + side % kSmallSide : side;
}

void TouchCorners(const GameScene& scene)
{
    if (!scene.IsValid())
        return;
    const SSize size = scene.GetSize();
    int red = 0, green = 0, blue = 0, grey = 0;
    for (const cv::Point corner : {cv::Point(0, 0), cv::Point(size.width - 1, size.height - 1)}) {
        scene.GetPixelRGB(corner, red, green, blue);
        scene.GetPixelGray(corner, grey);
    }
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
    const int form = input.ConsumeIntegralInRange(0, 2);
    if (form < 2) {
        const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
        TouchCorners(GameScene(bytes.data(), bytes.size(), form == 0));
        return 0;
    }
    const int width = SmallSide(input.ConsumeIntegral<std::int16_t>());
    const int height = SmallSide(input.ConsumeIntegral<std::int16_t>());
    const int bitsPerPixel = input.ConsumeIntegral<std::uint8_t>();
    const bool withheld = input.ConsumeBool();
    // The pixels in a block of their own exact size, so that copying one byte too many is caught.
    const std::vector<std::uint8_t> pixels = input.ConsumeRemainingBytes<std::uint8_t>();
    const auto byteCount = withheld ? std::int64_t{-1} : static_cast<std::int64_t>(pixels.size());
    TouchCorners(GameScene(width, height, bitsPerPixel, pixels.data(), byteCount));
    return 0;
}
