#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/ml.hpp>

#include <cstdint>

class GameScene;

// Reads a number from a prepared (one-channel, black and white) number area: glyphs are found as
// contours, ordered left to right, wide gaps become blanks, and each glyph is classified by its
// nearest training sample. The characters are whatever the sample file teaches.
class DigitalRecognition : public Tamsel::Object {
public:
    DigitalRecognition() = default;
    ~DigitalRecognition() override;

    // Trains from an OpenCV YAML sample file ("width", "height", "data", "classes"). A file that
    // can't be read or whose parts don't fit together is logged and leaves the reader unchanged.
    bool Init(const Tamsel::String& path);
    bool IsInitialized() const { return !m_classifier.empty(); }

    // minHeightRatio: glyphs must be taller than this share of the area; spaceFactor scales the
    // blank width; mode is the contour retrieval mode (cv::RETR_*). "" when nothing can be read.
    Tamsel::String Recognize(const GameScene& scene, float minHeightRatio, float spaceFactor, int mode) const;

    std::int32_t GetSampleWidth() const { return m_sampleWidth; }
    std::int32_t GetSampleHeight() const { return m_sampleHeight; }

private:
    cv::Ptr<cv::ml::KNearest> m_classifier;
    std::int32_t m_sampleWidth = 0;
    std::int32_t m_sampleHeight = 0;
};
