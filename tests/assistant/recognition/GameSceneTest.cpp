#include "assistant/recognition/GameScene.h"
#include "engine/log/LogLevel.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> CountingBytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

// Rows in the buffer are padded to 4 bytes; the scene holds exactly width x channels per row.
void ExpectFrameCopied(int width, int height, int bitsPerPixel)
{
    const int channels = bitsPerPixel / 8;
    const std::size_t stride = (static_cast<std::size_t>(width) * channels + 3) / 4 * 4;
    const auto buffer = CountingBytes(stride * height);
    const GameScene scene(width, height, bitsPerPixel, buffer.data(), static_cast<std::int64_t>(buffer.size()));
    ASSERT_TRUE(scene.IsValid());
    EXPECT_EQ(scene.GetSize(), (SSize{width, height}));
    EXPECT_EQ(scene.GetImage().channels(), channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(scene.GetImage().ptr(y)[x * channels + c], buffer[y * stride + x * channels + c])
                    << x << "," << y << "," << c;
}

TEST(GameSceneRawFrameTest, CopiesPaddedRowsOf24And32Bits)
{
    ExpectFrameCopied(5, 3, 24);  // 15 bytes a row, padded to 16
    ExpectFrameCopied(5, 3, 32);
    ExpectFrameCopied(800, 4, 24);
    ExpectFrameCopied(7, 2, 32);
}

TEST(GameSceneRawFrameTest, ShortBufferFillsWhatItHoldsAndLeavesTheRestBlack)
{
    const auto buffer = CountingBytes(16 + 5); // one padded 24-bit row of width 5, then 5 bytes
    const GameScene scene(5, 3, 24, buffer.data(), static_cast<std::int64_t>(buffer.size()));
    ASSERT_TRUE(scene.IsValid());
    const cv::Mat& image = scene.GetImage();
    EXPECT_EQ(image.ptr(1)[4], buffer[16 + 4]);
    EXPECT_EQ(image.ptr(1)[5], 0);
    EXPECT_EQ(cv::countNonZero(image.row(2).reshape(1)), 0);
}

TEST(GameSceneRawFrameTest, LongBufferCopiesOnlyTheImage)
{
    const auto buffer = CountingBytes(4 * 4 * 4 + 1000);
    const GameScene scene(4, 4, 32, buffer.data(), static_cast<std::int64_t>(buffer.size()));
    ASSERT_TRUE(scene.IsValid());
    EXPECT_EQ(scene.GetImage().ptr(3)[15], buffer[63]);
}

struct HostileHeader {
    int width;
    int height;
    int bitsPerPixel;
    std::int64_t byteCount;
};

TEST(GameSceneRawFrameTest, HostileHeadersGiveEmptyScenes)
{
    const auto buffer = CountingBytes(64);
    const HostileHeader cases[] = {
        {0, 4, 32, 64},          {4, 0, 32, 64},         {-4, 4, 32, 64},      {4, -4, 32, 64},
        {4, 4, 8, 64},           {4, 4, 16, 64},         {4, 4, 1, 64},        {4, 4, -32, 64},
        {4, 4, 33, 64},          {4, 4, 64, 64},         {INT_MAX, 1, 32, 64}, {1, INT_MAX, 32, 64},
        {INT_MAX, INT_MAX, 32, 64}, {GameScene::kMaxRawFrameSide + 1, 1, 24, 64}, {4, 4, 32, -1},
        {4, 4, 32, INT64_MIN},
    };
    for (const auto& c : cases) {
        const GameScene scene(c.width, c.height, c.bitsPerPixel, buffer.data(), c.byteCount);
        EXPECT_FALSE(scene.IsValid()) << c.width << "x" << c.height << "x" << c.bitsPerPixel << " " << c.byteCount;
        EXPECT_EQ(scene.GetSize(), (SSize{0, 0}));
    }
    EXPECT_FALSE(GameScene(4, 4, 32, nullptr, 64).IsValid());
}

TEST(GameSceneTest, SubSceneBounds)
{
    const GameScene screen(cv::Mat(666, 800, CV_8UC3, cv::Scalar(1, 2, 3)));
    struct Case {
        SRect rect;
        bool valid;
    } const cases[] = {
        {{0, 0, 800, 666}, true},  {{1, 0, 801, 666}, false}, {{10, 10, 10, 20}, false},
        {{10, 10, 20, 10}, false}, {{-1, 0, 10, 10}, false},  {{0, -1, 10, 10}, false},
        {{0, 0, 800, 667}, false}, {{799, 665, 800, 666}, true}, {{20, 10, 10, 20}, false},
        {{1, 0, INT32_MIN, 10}, false}, {{0, 1, 10, INT32_MIN}, false},
    };
    // Every refusal comes from the bounds checks, before the image library is asked.
    Tamsel::ScopedLogCapture log;
    for (const auto& c : cases) {
        for (bool copy : {false, true}) {
            const GameScenePtr part = screen.GetSubScene(c.rect, copy);
            EXPECT_EQ(part != nullptr, c.valid) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                                << c.rect.bottom << " copy " << copy;
            if (part) {
                EXPECT_EQ(part->GetSize(), (SSize{c.rect.Width(), c.rect.Height()}));
            }
        }
    }
    EXPECT_EQ(GameScene().GetSubScene({0, 0, 1, 1}, false), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(GameSceneTest, ViewsShareCopiesDoNot)
{
    GameScene screen(cv::Mat(20, 20, CV_8UC3, cv::Scalar(0, 0, 0)));
    const GameScenePtr view = screen.GetSubScene({5, 5, 10, 10}, false);
    const GameScenePtr copy = screen.GetSubScene({5, 5, 10, 10}, true);
    const GameScenePtr clone = screen.Clone();
    const GameScene shared(screen);
    view->DrawRect({0, 0, 5, 5}, 255, 0, 0, -1, 8);

    int r, g, b;
    ASSERT_TRUE(screen.GetPixelRGB({7, 7}, r, g, b));
    EXPECT_EQ(r, 255);
    ASSERT_TRUE(shared.GetPixelRGB({7, 7}, r, g, b));
    EXPECT_EQ(r, 255);
    ASSERT_TRUE(copy->GetPixelRGB({2, 2}, r, g, b));
    EXPECT_EQ(r, 0);
    ASSERT_TRUE(clone->GetPixelRGB({7, 7}, r, g, b));
    EXPECT_EQ(r, 0);
}

TEST(GameSceneTest, PixelAccessChecksBoundsAndChannels)
{
    GameScene colour(cv::Mat(4, 6, CV_8UC3, cv::Scalar(10, 20, 30)));
    int r = -1, g = -1, b = -1;
    EXPECT_TRUE(colour.GetPixelRGB({5, 3}, r, g, b));
    EXPECT_EQ(r, 30);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 10);
    for (const cv::Point p : {cv::Point(6, 0), cv::Point(0, 4), cv::Point(-1, 0), cv::Point(0, -1)}) {
        EXPECT_FALSE(colour.GetPixelRGB(p, r, g, b)) << p;
        EXPECT_EQ(r + g + b, 0);
    }
    int value = -1;
    EXPECT_FALSE(colour.GetPixelGray({0, 0}, value));
    EXPECT_EQ(value, 0);

    const GameScene grey(cv::Mat(4, 6, CV_8UC1, cv::Scalar(77)));
    EXPECT_FALSE(grey.GetPixelRGB({0, 0}, r, g, b));
    EXPECT_TRUE(grey.GetPixelGray({5, 3}, value));
    EXPECT_EQ(value, 77);
    const GameScene alpha(cv::Mat(4, 6, CV_8UC4, cv::Scalar(1, 2, 3, 4)));
    EXPECT_FALSE(alpha.GetPixelRGB({0, 0}, r, g, b));
}

TEST(GameSceneTest, GetChannelNeedsThreeChannels)
{
    const GameScene colour(cv::Mat(2, 2, CV_8UC3, cv::Scalar(10, 20, 30)));
    const int expected[][2] = {{0, 30}, {1, 20}, {2, 10}, {7, 10}};
    for (const auto& [channel, value] : expected) {
        const GameScenePtr single = colour.GetChannel(channel);
        ASSERT_NE(single, nullptr);
        int v = 0;
        ASSERT_TRUE(single->GetPixelGray({1, 1}, v));
        EXPECT_EQ(v, value) << channel;
    }
    EXPECT_EQ(GameScene(cv::Mat(2, 2, CV_8UC4, cv::Scalar::all(1))).GetChannel(0), nullptr);
    EXPECT_EQ(GameScene(cv::Mat(2, 2, CV_8UC1, cv::Scalar::all(1))).GetChannel(0), nullptr);
    EXPECT_EQ(GameScene().GetChannel(0), nullptr);
}

TEST(GameSceneTest, EncodeAndDecodeKeepAlphaOnlyWithoutTheColourFlag)
{
    GameScene rgba(cv::Mat(8, 9, CV_8UC4, cv::Scalar(1, 2, 3, 128)));
    std::vector<unsigned char> png;
    rgba.Encode(".png", png);
    ASSERT_FALSE(png.empty());

    const GameScene asStored(png.data(), png.size(), false);
    ASSERT_TRUE(asStored.IsValid());
    EXPECT_EQ(asStored.GetImage().channels(), 4);
    EXPECT_EQ(cv::norm(asStored.GetImage(), rgba.GetImage(), cv::NORM_INF), 0);
    const GameScene colour(png.data(), png.size(), true);
    EXPECT_EQ(colour.GetImage().channels(), 3);

    const unsigned char garbage[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(GameScene(garbage, sizeof garbage, false).IsValid());
    EXPECT_FALSE(GameScene(png.data(), 0, false).IsValid());
    EXPECT_FALSE(GameScene(static_cast<const void*>(nullptr), 10, false).IsValid());
}

// Only PNG and JPEG are decoded; a DICOM file as small as this one once ended the process.
TEST(GameSceneTest, EncodedBytesOfOtherFormatsAreNotDecoded)
{
    Tamsel::ScopedLogCapture log;
    std::vector<unsigned char> dicom(132, 0);
    std::copy_n("DICM", 4, dicom.begin() + 128);
    EXPECT_FALSE(GameScene(dicom.data(), dicom.size(), false).IsValid());
    EXPECT_TRUE(log.Contains("Unsupported image format (132 bytes)"));

    const cv::Mat image(3, 4, CV_8UC3, cv::Scalar(10, 20, 30));
    const struct {
        const char* extension;
        bool decoded;
    } cases[] = {{".png", true}, {".jpg", true}, {".bmp", false}, {".tiff", false}, {".ppm", false}};
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        cv::imencode(c.extension, image, bytes);
        ASSERT_FALSE(bytes.empty()) << c.extension;
        EXPECT_EQ(GameScene(bytes.data(), bytes.size(), true).IsValid(), c.decoded) << c.extension;
    }
}

// A decoder allocates the image its header declares before it reads a pixel: a file of a few
// bytes can ask for gigabytes. Sides up to the largest frame side are decoded, larger ones are not.
TEST(GameSceneTest, EncodedImagesLargerThanTheLargestFrameAreNotDecoded)
{
    Tamsel::ScopedLogCapture log;
    constexpr int kLimit = GameScene::kMaxRawFrameSide;
    const struct {
        const char* extension;
        int width;
        int height;
        bool decoded;
    } cases[] = {
        {".png", kLimit, 1, true},  {".png", kLimit + 1, 1, false}, {".png", 1, kLimit + 1, false},
        {".jpg", kLimit, 1, true},  {".jpg", kLimit + 1, 1, false}, {".jpg", 1, kLimit + 1, false},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        cv::imencode(c.extension, cv::Mat(c.height, c.width, CV_8UC1, cv::Scalar(200)), bytes);
        ASSERT_FALSE(bytes.empty()) << c.extension;
        const GameScene scene(bytes.data(), bytes.size(), false);
        EXPECT_EQ(scene.IsValid(), c.decoded) << c.extension << " " << c.width << " x " << c.height;
        if (c.decoded) {
            EXPECT_EQ(scene.GetSize(), (SSize{c.width, c.height})) << c.extension;
        }
    }
    EXPECT_TRUE(log.Contains("Unsupported image size: 16385 x 1"));
}

TEST(GameSceneTest, DifferencesAndBitwiseOperations)
{
    const GameScene a(cv::Mat(3, 3, CV_8UC1, cv::Scalar(0x0F)));
    const GameScene b(cv::Mat(3, 3, CV_8UC1, cv::Scalar(0x3C)));
    const int expected[] = {0x0C, 0x3F, 0x33, 0xF0};
    for (int op = 0; op < 4; ++op) {
        const GameScenePtr result = a.BitwiseOp(&b, op);
        ASSERT_NE(result, nullptr) << op;
        int v = 0;
        result->GetPixelGray({2, 2}, v);
        EXPECT_EQ(v, expected[op]) << op;
    }
    EXPECT_EQ(a.BitwiseOp(&b, 4), nullptr);
    EXPECT_EQ(a.BitwiseOp(nullptr, 0), nullptr);
    EXPECT_NE(a.BitwiseOp(nullptr, 3), nullptr);

    const GameScenePtr diff = a.AbsDiff(b);
    int v = 0;
    ASSERT_NE(diff, nullptr);
    diff->GetPixelGray({0, 0}, v);
    EXPECT_EQ(v, 0x3C - 0x0F);
    EXPECT_EQ(a.AbsDiff(GameScene(cv::Mat(3, 4, CV_8UC1))), nullptr);
    EXPECT_EQ(a.AbsDiff(GameScene(cv::Mat(3, 3, CV_8UC3))), nullptr);
}

TEST(GameSceneTest, SaveAndLoadFileWithTheLoadLine)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("scene-" + std::to_string(getpid()) + ".png")).string();
    GameScene rgba(cv::Mat(5, 7, CV_8UC4, cv::Scalar(9, 8, 7, 100)));
    ASSERT_TRUE(rgba.Save(Tamsel::String(path.c_str())));
    EXPECT_FALSE(rgba.Save("no-encoder.unknown-extension"));

    Tamsel::ScopedLogCapture log;
    const GameScene colour(path.c_str(), true);
    EXPECT_EQ(colour.GetImage().type(), CV_8UC3);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tamsel::LOG_LEVEL_DEBUG);
    EXPECT_EQ(lines[0].function, "GameScene::GameScene");
    EXPECT_EQ(lines[0].message, "Load image " + path + ", width=7, height=5");

    const GameScene asStored(Tamsel::String(path.c_str()), false);
    EXPECT_EQ(asStored.GetImage().type(), CV_8UC4);
    EXPECT_EQ(log.Count(), 1u); // the engine-string form writes no line
    std::filesystem::remove(path);
}

// A save that fails says why.
TEST(GameSceneTest, AFailedSaveGivesItsCause)
{
    struct Case {
        const char* name;
        GameScene scene;
        const char* path;
        const char* cause;
    };
    const GameScene image(cv::Mat(5, 7, CV_8UC3, cv::Scalar(9, 8, 7)));
    const Case cases[] = {
        {"no image", GameScene(), "unused.png", "no image"},
        {"no encoder", image, "image.unknown-extension", "no encoder for \".unknown-extension\""},
        {"no folder", image, "/nonexistent-folder/image.png", "cannot create /nonexistent-folder/image.png: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.scene.Save(c.path, error));
        EXPECT_TRUE(error.starts_with(c.cause)) << error;
    }
}

TEST(GameSceneTest, EmptySceneGivesNeutralResults)
{
    GameScene empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Clone(), nullptr);
    EXPECT_FALSE(empty.Save("unused.png"));
    std::vector<unsigned char> bytes;
    empty.Encode(".png", bytes);
    EXPECT_TRUE(bytes.empty());
    empty.DrawText("x", {0, 0}, 1, 1, 1, 0, 1.0, 1, 8);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(GameScene("/nonexistent/image.png", true).IsValid());
}

TEST(GameSceneTest, DrawingRefusedByOpenCvDoesNotThrow)
{
    GameScene scene(cv::Mat(10, 10, CV_8UC3, cv::Scalar::all(0)));
    EXPECT_NO_THROW(scene.DrawCircle({5, 5}, -3, 255, 0, 0, 1, 8));
    EXPECT_NO_THROW(scene.DrawLine({0, 0}, {9, 9}, 255, 0, 0, 1, 12345));
    EXPECT_TRUE(scene.IsValid());
}

} // namespace
