#include "assistant/recognition/GameScene.h"

#include "assistant/recognition/SceneLog.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

// Odd sizes only: the remainder test refuses negative odd numbers like even ones.
bool IsPositiveOdd(int size)
{
    return size % 2 == 1;
}

// The shared frame of every filter: an empty scene is logged first, then refused parameters
// (refusal is the line to write, null when they are fine); an OpenCV failure is logged and leaves
// the image as it was (filters that build a new matrix only assign it on success).
template <class Step>
void Filter(cv::Mat& image, std::string_view function, const char* refusal, Step&& step)
{
    if (image.empty()) {
        SCENE_LOG_AS(function, Tamsel::LOG_LEVEL_ERROR, "Invalidate Mat!");
        return;
    }
    if (refusal) {
        SCENE_LOG_AS(function, Tamsel::LOG_LEVEL_ERROR, refusal);
        return;
    }
    SceneLog::Guarded(function, [&] { step(image); });
}

const char* KernelRefusal(bool valid)
{
    return valid ? nullptr : "Invalidate ksize!";
}

// Rewrites every byte of every row in place, so views of the scene see the change.
template <class ByteMap>
void MapBytes(cv::Mat& image, ByteMap map)
{
    CV_Assert(image.depth() == CV_8U);
    const int rowBytes = image.cols * image.channels();
    for (int y = 0; y < image.rows; ++y) {
        unsigned char* row = image.ptr(y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = map(row[i]);
    }
}

} // namespace

void GameScene::TransformColor(int code)
{
    Filter(m_image, TAMSEL_FUNCTION, nullptr, [&](cv::Mat& image) {
        cv::Mat result;
        cv::cvtColor(image, result, code, 0);
        image = result;
    });
}

void GameScene::InverseColor()
{
    Filter(m_image, TAMSEL_FUNCTION, nullptr,
           [](cv::Mat& image) { MapBytes(image, [](unsigned char v) { return static_cast<unsigned char>(~v); }); });
}

void GameScene::Resize(double factorX, double factorY, int interpolation)
{
    Filter(m_image, TAMSEL_FUNCTION, factorX > 0 && factorY > 0 ? nullptr : "Invalidate resize factor!", [&](cv::Mat& image) {
        cv::Mat result;
        cv::resize(image, result, cv::Size(), factorX, factorY, interpolation);
        image = result;
    });
}

void GameScene::Blur(int kernelWidth, int kernelHeight)
{
    Filter(m_image, TAMSEL_FUNCTION, KernelRefusal(IsPositiveOdd(kernelWidth) && IsPositiveOdd(kernelHeight)), [&](cv::Mat& image) {
        cv::Mat result;
        cv::blur(image, result, cv::Size(kernelWidth, kernelHeight), cv::Point(-1, -1), cv::BORDER_DEFAULT);
        image = result;
    });
}

void GameScene::GaussianBlur(int kernelWidth, int kernelHeight)
{
    Filter(m_image, TAMSEL_FUNCTION, KernelRefusal(IsPositiveOdd(kernelWidth) && IsPositiveOdd(kernelHeight)), [&](cv::Mat& image) {
        cv::Mat result;
        cv::GaussianBlur(image, result, cv::Size(kernelWidth, kernelHeight), 0, 0, cv::BORDER_DEFAULT);
        image = result;
    });
}

void GameScene::MedianBlur(int kernelSize)
{
    Filter(m_image, TAMSEL_FUNCTION, KernelRefusal(IsPositiveOdd(kernelSize)), [&](cv::Mat& image) {
        cv::Mat result;
        cv::medianBlur(image, result, kernelSize);
        image = result;
    });
}

void GameScene::BilateralFilter(int diameter)
{
    Filter(m_image, TAMSEL_FUNCTION, KernelRefusal(IsPositiveOdd(diameter)), [&](cv::Mat& image) {
        cv::Mat result;
        cv::bilateralFilter(image, result, diameter, diameter * 2, diameter / 2, cv::BORDER_DEFAULT);
        image = result;
    });
}

void GameScene::EqualizeHist()
{
    Filter(m_image, TAMSEL_FUNCTION, nullptr, [](cv::Mat& image) {
        cv::Mat result;
        cv::equalizeHist(image, result);
        image = result;
    });
}

void GameScene::ContrastAdjust(float factor)
{
    Filter(m_image, TAMSEL_FUNCTION, nullptr, [&](cv::Mat& image) {
        unsigned char table[256];
        for (int v = 0; v < 256; ++v) {
            // Clamped before the conversion to int, so that a huge or invalid factor from the data
            // table saturates instead of overflowing; not a number gives 0.
            const float stretched = std::trunc(factor * static_cast<float>(v - 128)) + 128;
            table[v] = stretched > 255 ? 255 : stretched > 0 ? static_cast<unsigned char>(stretched) : 0;
        }
        MapBytes(image, [&](unsigned char v) { return table[v]; });
    });
}

void GameScene::Threshold(double threshold, double maxValue, int type)
{
    Filter(m_image, TAMSEL_FUNCTION, nullptr, [&](cv::Mat& image) {
        cv::Mat result;
        cv::threshold(image, result, threshold, maxValue, type);
        image = result;
    });
}

void GameScene::ErodeDilate(int size, int shape, bool erode)
{
    Filter(m_image, TAMSEL_FUNCTION, IsPositiveOdd(size) ? nullptr : "size must be odd!", [&](cv::Mat& image) {
        const cv::Mat element = cv::getStructuringElement(shape, cv::Size(size, size), cv::Point(-1, -1));
        cv::Mat result;
        if (erode)
            cv::erode(image, result, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT);
        else
            cv::dilate(image, result, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT);
        image = result;
    });
}

void GameScene::RemoveNoise(double minArea, SContourList& kept, int fillValue)
{
    kept.clear();
    const std::string_view function = TAMSEL_FUNCTION;
    Filter(m_image, function, m_image.depth() == CV_8U ? nullptr : "Invalidate Mat depth!", [&](cv::Mat& image) {
        std::vector<std::vector<cv::Point>> contours;
        cv::Mat probe = image.clone(); // contour finding may change its input
        cv::findContours(probe, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));

        cv::Scalar fill = cv::Scalar::all(0);
        fill[0] = fillValue;
        cv::Mat canvas(image.size(), image.type(), fill);
        SContourList found;
        int removed = 0;
        for (const auto& contour : contours) {
            const cv::Rect box = cv::boundingRect(contour);
            const double area = cv::contourArea(contour, false);
            if (area < minArea) {
                ++removed;
                continue;
            }
            image(box).copyTo(canvas(box));
            found.push_back({SRect(box.x, box.y, box.x + box.width, box.y + box.height), area, 0.0});
        }
        canvas.copyTo(image);
        kept = std::move(found);
        if (removed > 0)
            SCENE_LOGF_AS(function, Tamsel::LOG_LEVEL_DEBUG, "Contours: %d, removed: %d",
                          static_cast<int>(contours.size()), removed);
    });
}
