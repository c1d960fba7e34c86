// The program's own PNG and JPEG codecs against OpenCV's decoders, which the program used before:
// the same pixels, channels and depth for every variant both accept.
#include "assistant/recognition/GameScene.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

cv::Mat Noise(int rows, int cols, int type)
{
    cv::Mat image(rows, cols, type);
    cv::randu(image, 0, CV_MAT_DEPTH(type) == CV_16U ? 65536 : 256);
    return image;
}

Bytes Encoded(const char* extension, const cv::Mat& image, const std::vector<int>& parameters = {})
{
    Bytes bytes;
    cv::imencode(extension, image, bytes, parameters);
    return bytes;
}

// Variants OpenCV's encoder does not write, through libpng's own writer.
Bytes PngOf(png_uint_32 format, const cv::Mat& pixels, const Bytes& colourMap = {})
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.cols);
    image.height = static_cast<png_uint_32>(pixels.rows);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / PNG_IMAGE_SAMPLE_CHANNELS(format));
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    Bytes bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data, 0,
                                          colourMap.empty() ? nullptr : colourMap.data()))
        << image.message;
    bytes.resize(size);
    return bytes;
}

// What neither writer above writes (interlacing, a transparent grey level), through libpng's full
// interface.
Bytes FullInterfacePng(const cv::Mat& pixels, int interlace, png_uint_16 transparentGrey = 0)
{
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    Bytes bytes;
    png_set_write_fn(
        writer, &bytes,
        [](png_structp png, png_bytep data, png_size_t size) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    const bool grey = pixels.channels() == 1;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(pixels.cols), static_cast<png_uint_32>(pixels.rows), 8,
                 grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent{};
    transparent.gray = transparentGrey;
    if (grey && transparentGrey != 0)
        png_set_tRNS(writer, info, nullptr, 0, &transparent);
    std::vector<png_bytep> rows;
    for (int y = 0; y < pixels.rows; ++y)
        rows.push_back(const_cast<png_bytep>(pixels.ptr<png_byte>(y)));
    png_set_rows(writer, info, rows.data());
    png_write_png(writer, info, grey ? PNG_TRANSFORM_IDENTITY : PNG_TRANSFORM_BGR, nullptr);
    png_destroy_write_struct(&writer, &info);
    return bytes;
}

Bytes PaletteWithTransparency()
{
    Bytes colourMap;
    for (int i = 0; i < 16; ++i)
        colourMap.insert(colourMap.end(), {static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i),
                                           static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i * 17)});
    cv::Mat indices = Noise(9, 11, CV_8UC1);
    indices &= 15;
    return PngOf(PNG_FORMAT_RGBA_COLORMAP, indices, colourMap);
}

// A gAMA chunk of linear light (1.0) after IHDR: decoders that honour it change every sample.
Bytes WithLinearGamma(Bytes png)
{
    Bytes chunk = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0x00, 0x01, 0x86, 0xA0};
    const uLong crc = crc32(0, chunk.data() + 4, 8);
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<unsigned char>(crc >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// OpenCV's encoder writes no CMYK; libjpeg does.
Bytes CmykJpeg(const cv::Mat& cmyk)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(cmyk.cols);
    info.image_height = static_cast<JDIMENSION>(cmyk.rows);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(cmyk.ptr<unsigned char>(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void ExpectDecodedAsOpenCvDoes(const Bytes& bytes, const std::string& what)
{
    ASSERT_FALSE(bytes.empty()) << what;
    for (const bool color : {false, true}) {
        const cv::Mat expected = cv::imdecode(bytes, color ? cv::IMREAD_COLOR : cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(expected.empty()) << what;
        const GameScene scene(bytes.data(), bytes.size(), color);
        ASSERT_TRUE(scene.IsValid()) << what << " color " << color;
        const cv::Mat& decoded = scene.GetImage();
        ASSERT_EQ(decoded.type(), expected.type()) << what << " color " << color;
        ASSERT_EQ(decoded.size(), expected.size()) << what << " color " << color;
        EXPECT_EQ(cv::norm(decoded, expected, cv::NORM_INF), 0) << what << " color " << color;
    }
}

TEST(ImageCodecTest, DecodesEveryVariantAsOpenCvDoes)
{
    const cv::Mat bgr = Noise(13, 17, CV_8UC3);
    const cv::Mat grey = Noise(13, 17, CV_8UC1);
    cv::Mat bilevel = grey > 128;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"png grey", Encoded(".png", grey)},
        {"png grey 1 bit", Encoded(".png", bilevel, {cv::IMWRITE_PNG_BILEVEL, 1})},
        {"png grey 16 bits", Encoded(".png", Noise(13, 17, CV_16UC1))},
        {"png grey with alpha", PngOf(PNG_FORMAT_GA, Noise(13, 17, CV_8UC2))},
        {"png grey with a transparent level", FullInterfacePng(grey, PNG_INTERLACE_NONE, 77)},
        {"png colour", Encoded(".png", bgr)},
        {"png colour 16 bits", Encoded(".png", Noise(13, 17, CV_16UC3))},
        {"png colour with alpha", Encoded(".png", Noise(13, 17, CV_8UC4))},
        {"png palette with transparency", PaletteWithTransparency()},
        {"png interlaced", FullInterfacePng(bgr, PNG_INTERLACE_ADAM7)},
        {"png with linear gamma", WithLinearGamma(Encoded(".png", bgr))},
        {"jpeg grey", Encoded(".jpg", grey)},
        {"jpeg colour", Encoded(".jpg", bgr, {cv::IMWRITE_JPEG_QUALITY, 80})},
        {"jpeg progressive", Encoded(".jpg", bgr, {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"jpeg cmyk", CmykJpeg(Noise(13, 17, CV_8UC4))},
    };
    for (const auto& c : cases)
        ExpectDecodedAsOpenCvDoes(c.bytes, c.what);
}

TEST(ImageCodecTest, DecodesEveryDataPackageImageAsOpenCvDoes)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUILLFERN_DATA_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".png" && extension != ".jpg")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        ExpectDecodedAsOpenCvDoes(Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
                                  entry.path().string());
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(ImageCodecTest, DamagedOrRefusedInputGivesAnEmptySceneAndALogLine)
{
    const Bytes png = Encoded(".png", Noise(40, 40, CV_8UC3));
    const Bytes jpeg = Encoded(".jpg", Noise(40, 40, CV_8UC3));
    std::mt19937 random(7);
    // The first bytes of a good image, the rest random.
    const auto junkAfter = [&](const Bytes& good, std::size_t kept) {
        Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kept));
        while (bytes.size() < good.size())
            bytes.push_back(static_cast<unsigned char>(random()));
        return bytes;
    };
    Bytes badChecksum = png;
    badChecksum[40] ^= 0x55;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"png cut in half", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"png cut before its end", Bytes(png.begin(), png.end() - 13)},
        {"png header on junk", junkAfter(png, 33)},
        {"png with a damaged chunk", badChecksum},
        {"png 16 bits with alpha", Encoded(".png", Noise(5, 5, CV_16UC4))},
        {"jpeg cut in half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2))},
        {"jpeg header on junk", junkAfter(jpeg, 200)},
        {"random bytes", junkAfter(Bytes(300), 0)},
    };
    for (const auto& c : cases) {
        Tamsel::ScopedLogCapture log;
        for (const bool color : {false, true})
            EXPECT_FALSE(GameScene(c.bytes.data(), c.bytes.size(), color).IsValid()) << c.what << " color " << color;
        EXPECT_GE(log.Count(), 2u) << c.what;
    }
}

TEST(ImageCodecTest, SavedImagesLoadBackUnchanged)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("codec-" + std::to_string(getpid()) + ".PNG")).string();
    for (const int type : {CV_8UC1, CV_8UC3, CV_8UC4}) {
        const cv::Mat original = Noise(61, 97, type);
        // Saved from a view, as the robot saves parts of a screenshot.
        const cv::Mat view = cv::Mat(original.rows, original.cols + 3, type)(cv::Rect(2, 0, original.cols, original.rows));
        original.copyTo(view);
        ASSERT_TRUE(GameScene(view).Save(path.c_str())) << type;
        const cv::Mat loaded = cv::imread(path, cv::IMREAD_UNCHANGED);
        ASSERT_EQ(loaded.type(), type);
        EXPECT_EQ(cv::norm(loaded, original, cv::NORM_INF), 0) << type;
        EXPECT_EQ(cv::norm(GameScene(path.c_str(), false).GetImage(), original, cv::NORM_INF), 0) << type;
    }
    std::filesystem::remove(path);

    Tamsel::ScopedLogCapture log;
    Bytes bytes;
    GameScene(cv::Mat(4, 4, CV_16UC3, cv::Scalar::all(1))).Encode(".png", bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(GameScene(cv::Mat(4, 4, CV_8UC3)).Save("image.jpg"));
    EXPECT_EQ(log.Count(), 2u);
}

} // namespace
