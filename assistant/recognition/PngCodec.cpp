#include "assistant/recognition/PngCodec.h"

#include <png.h>

#include <opencv2/core.hpp>

#include <string_view>

namespace {

constexpr std::size_t kSignatureSize = 8;
// Where the colour type sits: after the signature, IHDR's length and name, width, height and
// bit depth.
constexpr std::size_t kColourTypeOffset = 25;

// Frees what libpng allocated for the image on every way out.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(&image); }
};

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
           | bytes[3];
}

bool IsColourSpaceChunk(std::string_view name)
{
    return name == "gAMA" || name == "sRGB" || name == "iCCP";
}

// The samples are wanted as stored, whatever the file says of their encoding; the simplified
// interface converts them to sRGB (8 bits) or linear light (16 bits) when the file declares
// another encoding. Without these chunks it takes the file to hold what it puts out, and converts
// nothing. A damaged chunk list is copied as it is, for the decoder to refuse.
std::vector<std::uint8_t> WithoutColourSpaceChunks(std::span<const std::uint8_t> png)
{
    std::size_t at = std::min(kSignatureSize, png.size());
    std::vector<std::uint8_t> kept(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
    kept.reserve(png.size());
    constexpr std::size_t kChunkFrame = 12; // length, name and checksum
    while (png.size() - at >= kChunkFrame) {
        const std::uint32_t length = BigEndian32(png.data() + at);
        if (length > png.size() - at - kChunkFrame)
            break;
        const std::size_t end = at + kChunkFrame + length;
        if (!IsColourSpaceChunk(std::string_view(reinterpret_cast<const char*>(png.data() + at + 4), 4)))
            kept.insert(kept.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                        png.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    kept.insert(kept.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
    return kept;
}

int ChannelsAsStored(std::uint8_t colourType, bool transparent)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE: return transparent ? 4 : 3;
    default: return 4;
    }
}

// The high byte of each sample, as libpng's own reduction to 8 bits takes it.
cv::Mat HighBytes(const cv::Mat& samples)
{
    cv::Mat bytes(samples.size(), CV_MAKETYPE(CV_8U, samples.channels()));
    const int count = samples.cols * samples.channels();
    for (int y = 0; y < samples.rows; ++y) {
        const auto* from = samples.ptr<std::uint16_t>(y);
        auto* to = bytes.ptr<std::uint8_t>(y);
        for (int i = 0; i < count; ++i)
            to[i] = static_cast<std::uint8_t>(from[i] >> 8);
    }
    return bytes;
}

cv::Mat WithoutLastChannel(const cv::Mat& image)
{
    const int kept = image.channels() - 1;
    cv::Mat result(image.size(), CV_MAKETYPE(image.depth(), kept));
    const int fromTo[] = {0, 0, 1, 1, 2, 2};
    cv::mixChannels(&image, 1, &result, 1, fromTo, static_cast<std::size_t>(kept));
    return result;
}

} // namespace

cv::Mat DecodePng(std::span<const std::uint8_t> bytes, bool color, std::string& error)
{
    const std::vector<std::uint8_t> stored = WithoutColourSpaceChunks(bytes);
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, stored.data(), stored.size())) {
        error = png.image.message;
        return {};
    }
    const bool transparent = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool sixteenBits = (png.image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
    if (sixteenBits && transparent) {
        error = "16-bit samples with transparency";
        return {};
    }
    const int channels = color ? 3 : ChannelsAsStored(stored[kColourTypeOffset], transparent);
    // An alpha the result does not keep is read and dropped here: the interface would otherwise
    // blend the image onto a background.
    png.image.format = (channels > 1 ? PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_BGR : 0U)
                       | (transparent ? PNG_FORMAT_FLAG_ALPHA : 0U) | (sixteenBits ? PNG_FORMAT_FLAG_LINEAR : 0U);
    const int readChannels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(png.image.format));
    cv::Mat read(static_cast<int>(png.image.height), static_cast<int>(png.image.width),
                 CV_MAKETYPE(sixteenBits ? CV_16U : CV_8U, readChannels));
    if (!png_image_finish_read(&png.image, nullptr, read.data, static_cast<png_int_32>(read.step1()), nullptr)) {
        error = png.image.message;
        return {};
    }
    if (read.channels() > channels)
        read = WithoutLastChannel(read);
    return (color && sixteenBits) ? HighBytes(read) : read;
}

bool EncodePng(const cv::Mat& image, std::vector<unsigned char>& bytes, std::string& error)
{
    const int channels = image.channels();
    if (image.depth() != CV_8U || (channels != 1 && channels != 3 && channels != 4)) {
        error = "PNG is written from 8-bit grey, BGR or BGRA only";
        return false;
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.cols);
    png.image.height = static_cast<png_uint_32>(image.rows);
    png.image.format = channels == 1 ? PNG_FORMAT_GRAY : channels == 3 ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    // Written once into room for the worst case, then cut to what it took.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png.image);
    bytes.resize(size);
    if (!png_image_write_to_memory(&png.image, bytes.data(), &size, 0, image.data,
                                   static_cast<png_int_32>(image.step1()), nullptr)) {
        error = png.image.message;
        bytes.clear();
        return false;
    }
    bytes.resize(size);
    return true;
}
