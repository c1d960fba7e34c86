#pragma once

#include "assistant/recognition/Geometry.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameScene;
using GameScenePtr = std::unique_ptr<GameScene>;
using SRectList = Tamsel::Vector<SRect>;
using SContourList = Tamsel::Vector<SContourInfo>;

// One image of the game: a screenshot, a template or a prepared number area. 8 bits per channel in
// OpenCV's channel order (grey, BGR or BGRA). Used on the robot thread only; takes no locks.
// Views from GetSubScene and copies share pixels with their source (OpenCV reference counting).
class GameScene : public Tamsel::Object {
public:
    // Largest frame side accepted from another process, and largest side of an encoded image: far
    // above any emulator resolution, and small enough that width x height x 4 bytes cannot overflow.
    static constexpr int kMaxRawFrameSide = 16384;

    GameScene() = default;
    explicit GameScene(cv::Mat image);
    // Decodes an image file: three-channel colour, or as stored (keeping alpha) when color is false.
    GameScene(const char* path, bool color);
    GameScene(const Tamsel::String& path, bool color);
    // Decodes encoded bytes held in memory: PNG or JPEG (see PngCodec.h and JpegCodec.h for the
    // layout). Empty on null or 0 bytes; also, with an Error line, for another format, bad data or
    // a header that declares a side above kMaxRawFrameSide.
    GameScene(const void* bytes, std::size_t byteCount, bool color);
    // A raw frame from another process: rows padded to 4 bytes, 24 or 32 bits per pixel. Nothing in
    // the header is trusted: other depths, non-positive or oversized sides give an empty scene, and
    // at most what both the image and the buffer hold is copied (the rest stays black).
    GameScene(int width, int height, int bitsPerPixel, const void* pixels, std::int64_t byteCount);
    GameScene(const GameScene& other) = default;
    GameScene& operator=(const GameScene& other) = default;
    ~GameScene() override;

    bool IsValid() const { return !m_image.empty(); }
    SSize GetSize() const { return {m_image.cols, m_image.rows}; }
    const cv::Mat& GetImage() const { return m_image; }

    bool GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue) const;
    bool GetPixelGray(const cv::Point& point, int& value) const;

    GameScenePtr Clone() const;
    // With copy false the result is a view: writes through it change this scene.
    GameScenePtr GetSubScene(const SRect& rect, bool copy) const;
    // 0 red, 1 green, anything else blue; three-channel images only.
    GameScenePtr GetChannel(int channel) const;
    GameScenePtr AbsDiff(const GameScene& other) const;
    // 0 and, 1 or, 2 xor with other; 3 not of this scene alone (other may then be null).
    GameScenePtr BitwiseOp(const GameScene* other, int operation) const;

    // PNG only (".png", any case): the format of every image the program writes. Other extensions
    // and images other than 8-bit grey, BGR or BGRA are refused with an Error line.
    bool Save(const Tamsel::String& path) const;
    // The same, with why it failed.
    bool Save(const Tamsel::String& path, std::string& error) const;
    void Encode(const Tamsel::String& extension, std::vector<unsigned char>& bytes) const;

    // Colours are red, green, blue; only the low 8 bits of each are used.
    void DrawRect(const SRect& rect, int red, int green, int blue, int thickness, int lineType);
    void DrawLine(const cv::Point& from, const cv::Point& to, int red, int green, int blue, int thickness,
                  int lineType);
    void DrawCircle(const cv::Point& center, int radius, int red, int green, int blue, int thickness, int lineType);
    void DrawEllipse(const cv::Point& center, const cv::Size& axes, double angle, double startAngle,
                     double endAngle, int red, int green, int blue, int thickness, int lineType);
    void DrawText(const Tamsel::String& text, const cv::Point& origin, int red, int green, int blue, int fontFace,
                  double fontScale, int thickness, int lineType, bool bottomLeftOrigin = false);

    // Template matching. method: 0-5 OpenCV's TM_* scores, 6 alpha-masked difference of the first
    // channel, 7 exact colour at random opaque key pixels, 8 TM_CCOEFF_NORMED rescaled to 0..1.
    // hits are emptied first and filled in scan order; bestIndex is -1 or the best hit's index;
    // maxCount <= 0 means no limit. True when hits were found.
    static bool Contains(SRectList& hits, const GameScene& source, const GameScene& tmpl, float degree,
                         int& bestIndex, int method, int maxCount);
    bool ContainsInRect(const GameScene& tmpl, float degree, SRectList& hits, int& bestIndex,
                        const SRect& searchRect, int method, int maxCount) const;
    static bool ContainsWithMask(const GameScene& source, const GameScene& tmpl, float degree, SRectList& hits,
                                 int& bestIndex, int maxCount);
    static bool ContainsWithMaskColorKey(const GameScene& source, const GameScene& tmpl, float degree,
                                         SRectList& hits, int& bestIndex, int maxCount);
    static bool ContainsFuzzy(const GameScene& source, const GameScene& tmpl, float degree, SRectList& hits,
                              int& bestIndex, int maxCount);
    // Merges touching or overlapping hits in one pass per rectangle; true when the count changed.
    static bool MergeRects(SRectList& rects);

    // In-place filters. Failures (empty scene, bad parameter, OpenCV refusing the image) are logged
    // and leave the image unchanged.
    void TransformColor(int code);
    void InverseColor();
    void Resize(double factorX, double factorY, int interpolation);
    void Blur(int kernelWidth, int kernelHeight);
    void GaussianBlur(int kernelWidth, int kernelHeight);
    void MedianBlur(int kernelSize);
    void BilateralFilter(int diameter);
    void EqualizeHist();
    void ContrastAdjust(float factor);
    void Threshold(double threshold, double maxValue, int type);
    void ErodeDilate(int size, int shape, bool erode);
    void RemoveNoise(double minArea, SContourList& kept, int fillValue);

private:
    GameScenePtr _Derived(cv::Mat image) const;

    cv::Mat m_image;
};
