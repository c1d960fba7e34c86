#include "assistant/recognition/DigitalRecognition.h"

#include "assistant/recognition/GameScene.h"
#include "assistant/recognition/SceneLog.h"
#include "engine/text/PrintableBytes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct SampleSet {
    int width = 0;
    int height = 0;
    cv::Mat data;
    cv::Mat classes;
};

// Why the samples can't train a reader, or "" when they can.
std::string CheckSamples(const SampleSet& samples)
{
    if (samples.width <= 0 || samples.height <= 0)
        return "sample size " + std::to_string(samples.width) + " x " + std::to_string(samples.height);
    if (samples.data.empty() || samples.data.type() != CV_32FC1)
        return "\"data\" is not a matrix of floats";
    const std::int64_t features = static_cast<std::int64_t>(samples.width) * samples.height;
    if (samples.data.cols != features)
        return "\"data\" has " + std::to_string(samples.data.cols) + " columns, width x height is "
               + std::to_string(features);
    if (samples.classes.empty() || samples.classes.type() != CV_32FC1
        || (samples.classes.rows != 1 && samples.classes.cols != 1))
        return "\"classes\" is not a vector of floats";
    if (static_cast<int>(samples.classes.total()) != samples.data.rows)
        return std::to_string(samples.classes.total()) + " classes for " + std::to_string(samples.data.rows)
               + " samples";
    return {};
}

} // namespace

DigitalRecognition::~DigitalRecognition() = default;

bool DigitalRecognition::Init(const Tamsel::String& path)
{
    const std::string file(path.data(), path.size());
    SampleSet samples;
    bool opened = false;
    const bool read = SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        cv::FileStorage storage(file, cv::FileStorage::READ);
        opened = storage.isOpened();
        if (!opened)
            return;
        storage["width"] >> samples.width;
        storage["height"] >> samples.height;
        storage["data"] >> samples.data;
        storage["classes"] >> samples.classes;
    });
    if (!read || !opened) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not open digit samples " << Tamsel::PrintableBytes(file));
        return false;
    }
    if (const std::string fault = CheckSamples(samples); !fault.empty()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bad digit samples " << Tamsel::PrintableBytes(file) << ": " << fault);
        return false;
    }

    cv::Ptr<cv::ml::KNearest> classifier;
    const bool trained = SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        classifier = cv::ml::KNearest::create();
        classifier->setIsClassifier(true);
        classifier->setDefaultK(1);
        classifier->train(samples.data, cv::ml::ROW_SAMPLE, samples.classes.reshape(1, samples.data.rows));
    });
    if (!trained)
        return false;
    m_classifier = classifier;
    m_sampleWidth = samples.width;
    m_sampleHeight = samples.height;
    return true;
}

Tamsel::String DigitalRecognition::Recognize(const GameScene& scene, float minHeightRatio, float spaceFactor,
                                             int mode) const
{
    Tamsel::String text;
    if (!IsInitialized() || !scene.IsValid())
        return text;
    const cv::Mat& image = scene.GetImage();
    if (image.type() != CV_8UC1) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Number area must be a one-channel 8-bit image!");
        return text;
    }

    const bool done = SceneLog::Guarded(TAMSEL_FUNCTION, [&] {
        std::vector<std::vector<cv::Point>> contours;
        cv::Mat probe = image.clone(); // contour finding may change its input
        cv::findContours(probe, contours, mode, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
        if (contours.empty())
            return;

        // Keyed by left edge; walking from the last contour back means that of boxes sharing a left
        // edge, the one found first stays.
        std::map<int, cv::Rect> glyphs;
        for (auto contour = contours.rbegin(); contour != contours.rend(); ++contour) {
            const cv::Rect box = cv::boundingRect(*contour);
            if (box.height > image.rows * minHeightRatio && box.width < box.height)
                glyphs[box.x] = box;
        }
        int widthSum = 0;
        for (const auto& [left, box] : glyphs)
            widthSum += box.width;
        const int unit = static_cast<int>(widthSum * spaceFactor / static_cast<float>(contours.size()));
        if (unit <= 0)
            return;

        cv::Mat glyph;
        cv::Mat sample;
        cv::Mat answer;
        int previousRight = 0;
        for (const auto& [left, box] : glyphs) {
            const int gap = (left - previousRight) / unit;
            if (gap > 0)
                text.append(static_cast<std::size_t>(gap), ' ');
            previousRight = left + box.width;

            cv::resize(image(box), glyph, cv::Size(m_sampleWidth, m_sampleHeight), 0, 0, cv::INTER_LINEAR);
            glyph.reshape(1, 1).convertTo(sample, CV_32F);
            m_classifier->findNearest(sample, 1, answer);
            const char character = static_cast<char>(static_cast<int>(answer.at<float>(0)) & 0xFF);
            std::cout << "Recognized: " << character << '\n';
            text.push_back(character);
        }
    });
    if (!done)
        text.clear();
    return text;
}
