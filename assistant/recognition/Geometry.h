#pragma once

#include <opencv2/core/types.hpp>

#include <algorithm>
#include <cstdint>
#include <climits>

// Screen rectangle in pixels; right and bottom are exclusive, so width is right - left.
class SRect {
public:
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    SRect() = default;
    SRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : left(l), top(t), right(r), bottom(b) {}

    // Edges can be any 32-bit values (they come from callers before any bounds check), so the
    // differences are taken in 64 bits and saturate to the 32-bit range.
    std::int32_t Width() const { return Saturated(std::int64_t{right} - left); }
    std::int32_t Height() const { return Saturated(std::int64_t{bottom} - top); }

    void Union(const SRect& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }

    void Offset(std::int32_t dx, std::int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    // Rectangles that only touch intersect too, giving an empty overlap; out is untouched on false.
    bool Intersect(const SRect& other, SRect* out = nullptr) const
    {
        const SRect overlap(std::max(left, other.left), std::max(top, other.top),
                            std::min(right, other.right), std::min(bottom, other.bottom));
        if (overlap.left > overlap.right || overlap.top > overlap.bottom)
            return false;
        if (out)
            *out = overlap;
        return true;
    }

    bool IsInside(std::int32_t x, std::int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool IsInside(const cv::Point& p) const { return IsInside(p.x, p.y); }

    cv::Point Center() const
    {
        return {static_cast<int>((std::int64_t{left} + right) / 2), static_cast<int>((std::int64_t{top} + bottom) / 2)};
    }

    bool operator==(const SRect&) const = default;

private:
    static std::int32_t Saturated(std::int64_t value)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }
};

struct SSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const SSize&) const = default;
};

// One blob kept by noise removal.
struct SContourInfo {
    SRect rect;
    double area = 0.0;
    double reserved = 0.0;
};

// The village view is an isometric diamond: grid (0, 0) is its top corner. Both directions
// truncate, so a round trip can land one cell lower.
cv::Point ScreenToGrid(const cv::Point& screen, int width, int height, int gridWidth, int gridHeight);
cv::Point GridToScreen(const cv::Point& grid, int width, int height, int gridWidth, int gridHeight);

double CalcDistance(const cv::Point& a, const cv::Point& b);
std::int32_t CalcManhattanDistance(const cv::Point& a, const cv::Point& b);
