#include "assistant/recognition/GameScene.h"

#include "assistant/recognition/ImageFormat.h"
#include "assistant/recognition/JpegCodec.h"
#include "assistant/recognition/PngCodec.h"
#include "assistant/recognition/SceneLog.h"
#include "engine/io/WholeWrite.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>

namespace {

cv::Mat Decode(std::span<const std::uint8_t> bytes, bool color)
{
    const std::optional<SEncodedImageHeader> header = ReadEncodedImageHeader(bytes.data(), bytes.size());
    if (!header) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unsupported image format (" << bytes.size() << " bytes)");
        return {};
    }
    // The decoder allocates the declared image before it reads a pixel; no image is larger than
    // the largest frame.
    const SSize declared = header->size;
    if (std::abs(std::int64_t{declared.width}) > GameScene::kMaxRawFrameSide
        || std::abs(std::int64_t{declared.height}) > GameScene::kMaxRawFrameSide) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unsupported image size: " << declared.width << " x " << declared.height);
        return {};
    }
    std::string error;
    cv::Mat image = header->format == EImageFormat::ePng ? DecodePng(bytes, color, error)
                                                         : DecodeJpeg(bytes, color, error);
    if (image.empty())
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Image not decoded: " << error);
    return image;
}

cv::Mat DecodeFile(const std::string& path, bool color)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return bytes.empty() ? cv::Mat() : Decode(bytes, color);
}

bool EncodeAs(std::string_view extension, const cv::Mat& image, std::vector<unsigned char>& bytes, std::string& error)
{
    const bool png = extension.size() == 4 && extension[0] == '.'
                     && std::equal(extension.begin() + 1, extension.end(), "png",
                                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    error = "no encoder for \"" + std::string(extension) + "\"";
    if (png && EncodePng(image, bytes, error))
        return true;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Image not encoded: " << error);
    return false;
}

cv::Scalar ColorOf(int red, int green, int blue)
{
    return cv::Scalar(blue & 0xFF, green & 0xFF, red & 0xFF, 0);
}

bool SameShape(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type();
}

} // namespace

GameScene::GameScene(cv::Mat image) : m_image(std::move(image)) {}

GameScene::GameScene(const char* path, bool color)
{
    if (!path)
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] { m_image = DecodeFile(path, color); });
    SCENE_LOGF(Tamsel::LOG_LEVEL_DEBUG, "Load image %s, width=%d, height=%d", path, m_image.cols, m_image.rows);
}

GameScene::GameScene(const Tamsel::String& path, bool color)
{
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] { m_image = DecodeFile(std::string(path.data(), path.size()), color); });
}

GameScene::GameScene(const void* bytes, std::size_t byteCount, bool color)
{
    if (!bytes || byteCount == 0)
        return;
    const std::span encoded(static_cast<const std::uint8_t*>(bytes), byteCount);
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] { m_image = Decode(encoded, color); });
}

GameScene::GameScene(int width, int height, int bitsPerPixel, const void* pixels, std::int64_t byteCount)
{
    if (width <= 0 || height <= 0)
        return;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unsupported frame: " << bitsPerPixel << " bits per pixel");
        return;
    }
    if (width > kMaxRawFrameSide || height > kMaxRawFrameSide) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unsupported frame size: " << width << " x " << height);
        return;
    }
    if (!pixels || byteCount < 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Frame without pixel data (" << byteCount << " bytes)");
        return;
    }
    const int channels = bitsPerPixel / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    const std::size_t stride = (rowBytes + 3) & ~static_cast<std::size_t>(3);
    const std::size_t available = std::min(static_cast<std::size_t>(byteCount), stride * height);
    const auto* source = static_cast<const unsigned char*>(pixels);

    SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::Mat image(height, width, CV_8UC(channels), cv::Scalar::all(0));
        for (int y = 0; y < height; ++y) {
            const std::size_t offset = static_cast<std::size_t>(y) * stride;
            if (offset >= available)
                break;
            std::memcpy(image.ptr(y), source + offset, std::min(rowBytes, available - offset));
        }
        m_image = image;
    });
}

GameScene::~GameScene() = default;

bool GameScene::GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue) const
{
    red = green = blue = 0;
    if (!IsValid() || point.x < 0 || point.y < 0 || point.x >= m_image.cols || point.y >= m_image.rows
        || m_image.type() != CV_8UC3)
        return false;
    const auto& pixel = m_image.at<cv::Vec3b>(point.y, point.x);
    blue = pixel[0];
    green = pixel[1];
    red = pixel[2];
    return true;
}

bool GameScene::GetPixelGray(const cv::Point& point, int& value) const
{
    value = 0;
    if (!IsValid() || point.x < 0 || point.y < 0 || point.x >= m_image.cols || point.y >= m_image.rows
        || m_image.type() != CV_8UC1)
        return false;
    value = m_image.at<unsigned char>(point.y, point.x);
    return true;
}

GameScenePtr GameScene::_Derived(cv::Mat image) const
{
    if (image.empty())
        return nullptr;
    return std::make_unique<GameScene>(std::move(image));
}

GameScenePtr GameScene::Clone() const
{
    if (!IsValid())
        return nullptr;
    cv::Mat copy;
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] { m_image.copyTo(copy); }))
        return nullptr;
    return _Derived(std::move(copy));
}

GameScenePtr GameScene::GetSubScene(const SRect& rect, bool copy) const
{
    if (!IsValid() || rect.Width() <= 0 || rect.Height() <= 0 || rect.left < 0 || rect.top < 0
        || rect.right > m_image.cols || rect.bottom > m_image.rows)
        return nullptr;
    cv::Mat part;
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
            const cv::Mat view = m_image(cv::Rect(rect.left, rect.top, rect.Width(), rect.Height()));
            part = copy ? view.clone() : view;
        }))
        return nullptr;
    return _Derived(std::move(part));
}

GameScenePtr GameScene::GetChannel(int channel) const
{
    if (!IsValid())
        return nullptr;
    if (m_image.channels() != 3) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Image has " << m_image.channels() << " channels, need 3!");
        return nullptr;
    }
    // Byte order is blue, green, red.
    const int index = channel == 0 ? 2 : channel == 1 ? 1 : 0;
    cv::Mat single;
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] { cv::extractChannel(m_image, single, index); }))
        return nullptr;
    return _Derived(std::move(single));
}

GameScenePtr GameScene::AbsDiff(const GameScene& other) const
{
    if (!IsValid() || !other.IsValid())
        return nullptr;
    if (!SameShape(m_image, other.m_image)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Images differ in size or type!");
        return nullptr;
    }
    cv::Mat difference;
    if (!SceneLog::Guarded(TAMSEL_FUNCTION, [&] { cv::absdiff(m_image, other.m_image, difference); }))
        return nullptr;
    return _Derived(std::move(difference));
}

GameScenePtr GameScene::BitwiseOp(const GameScene* other, int operation) const
{
    if (!IsValid() || operation < 0 || operation > 3)
        return nullptr;
    if (operation < 3 && (!other || !other->IsValid() || !SameShape(m_image, other->m_image))) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Images differ in size or type!");
        return nullptr;
    }
    cv::Mat result;
    const bool done = SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        switch (operation) {
        case 0: cv::bitwise_and(m_image, other->m_image, result); break;
        case 1: cv::bitwise_or(m_image, other->m_image, result); break;
        case 2: cv::bitwise_xor(m_image, other->m_image, result); break;
        default: cv::bitwise_not(m_image, result); break;
        }
    });
    return done ? _Derived(std::move(result)) : nullptr;
}

bool GameScene::Save(const Tamsel::String& path) const
{
    std::string error;
    return Save(path, error);
}

bool GameScene::Save(const Tamsel::String& path, std::string& error) const
{
    if (!IsValid()) {
        error = "no image";
        return false;
    }
    // Encoded first and written whole: a full disk leaves no cut-off image behind.
    const std::filesystem::path file(std::string(path.data(), path.size()));
    std::vector<unsigned char> bytes;
    bool encoded = false;
    if (!SceneLog::Guarded(TAMSEL_FUNCTION,
                           [&] { encoded = EncodeAs(file.extension().string(), m_image, bytes, error); }))
        error = "the image could not be encoded";
    if (!encoded)
        return false;
    if (!Tamsel::WriteWholeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                error)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Image not saved: " << error);
        return false;
    }
    return true;
}

void GameScene::Encode(const Tamsel::String& extension, std::vector<unsigned char>& bytes) const
{
    if (!IsValid())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION,
                      [&] {
                          std::string error;
                          EncodeAs(std::string_view(extension.data(), extension.size()), m_image, bytes, error);
                      });
}

void GameScene::DrawRect(const SRect& rect, int red, int green, int blue, int thickness, int lineType)
{
    if (!IsValid())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::rectangle(m_image, cv::Point(rect.left, rect.top), cv::Point(rect.right, rect.bottom),
                      ColorOf(red, green, blue), thickness, lineType, 0);
    });
}

void GameScene::DrawLine(const cv::Point& from, const cv::Point& to, int red, int green, int blue, int thickness,
                         int lineType)
{
    if (!IsValid())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION,
                      [&] { cv::line(m_image, from, to, ColorOf(red, green, blue), thickness, lineType, 0); });
}

void GameScene::DrawCircle(const cv::Point& center, int radius, int red, int green, int blue, int thickness,
                           int lineType)
{
    if (!IsValid())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION,
                      [&] { cv::circle(m_image, center, radius, ColorOf(red, green, blue), thickness, lineType, 0); });
}

void GameScene::DrawEllipse(const cv::Point& center, const cv::Size& axes, double angle, double startAngle,
                            double endAngle, int red, int green, int blue, int thickness, int lineType)
{
    if (!IsValid())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::ellipse(m_image, center, axes, angle, startAngle, endAngle, ColorOf(red, green, blue), thickness,
                    lineType, 0);
    });
}

void GameScene::DrawText(const Tamsel::String& text, const cv::Point& origin, int red, int green, int blue,
                         int fontFace, double fontScale, int thickness, int lineType, bool bottomLeftOrigin)
{
    if (!IsValid() || text.empty())
        return;
    SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::putText(m_image, std::string(text.data(), text.size()), origin, fontFace, fontScale,
                    ColorOf(red, green, blue), thickness, lineType, bottomLeftOrigin);
    });
}
