#pragma once

#include "assistant/recognition/GameScene.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// The search by the normalised correlation coefficient (method 5) of a large part of a screenshot,
// finding what the full search finds at a small part of its cost.
//
// A place whose colour window scores r against the template keeps a lower bound on the score of a
// reduced copy of both: the grey sums of k x k blocks. The reduction is a linear map of norm
// sqrt(3 k^2), so a window at angle acos(r) from the template ends up within
// asin(sqrt(1 - r^2) * sqrt(3 k^2) / (r * |reduced template|)) of the reduced template, the template
// reduced from its unit vector. Every place of the area is scored on a coarse reduction (blocks of
// 4 to 16 pixels, a few dozen numbers per place, the block sums shared by all templates), the places
// that reach its bound on a finer one (blocks of 2), and only the few left in colour at full size,
// where the degree decides as in the full search. The reduction is made for every place of the
// screen, not on a half-size copy, so no pixel phase can hide a template. Rounding is allowed for
// with a margin on every bound.
namespace WideMatch {

// One reduction of a template: its grey k x k block sums over the blocks that fit, less their
// mean and of length 1, and the least coefficient a place scoring the degree reaches on it.
struct SLevel {
    int k = 0;
    int columns = 0; // blocks across
    int rows = 0;    // blocks down
    std::vector<float> kernel;
    double least = 0;
};

class Template {
public:
    // None where this search does not apply: not an 8-bit colour image, a flat one, a degree outside
    // (0, 1), or detail so fine that no reduction could rule a place out. The image's pixels are
    // shared, not copied, and must not change while the template is used.
    static std::optional<Template> Make(const cv::Mat& image, float degree);

    cv::Size Size() const { return m_image.size(); }
    float Degree() const { return m_degree; }
    // The reduction every place is scored on, and the finer ones, each bounding more tightly, that
    // the places it leaves must pass in turn.
    const SLevel& Coarse() const { return m_coarse; }
    const std::vector<SLevel>& Finer() const { return m_finer; }
    // The full search's score at a place of the screen: TM_CCOEFF_NORMED as OpenCV normalises it.
    double ScoreAt(const cv::Mat& screen, const cv::Point& place) const;

private:
    // The image as it is, 8-bit: scored against 8-bit windows in whole numbers, with its channel
    // means taken off at the end, it gives the same scores as a copy less its means in double, at
    // an eighth of the storage.
    cv::Mat m_image;
    cv::Vec3d m_means;
    float m_degree = 0;
    double m_norm = 0;
    SLevel m_coarse;
    std::vector<SLevel> m_finer;
};

// One screenshot and the reductions its searches share, made when a search first needs them.
class Screen {
public:
    // Takes a screenshot, an 8-bit colour image whose pixels are shared, not copied, and must not
    // change while it is searched. What the last one's searches made is kept only as storage.
    void Reset(cv::Mat image);
    // The bytes the searches keep for the next screenshot: a few screen-sized tables, whatever
    // templates were searched for.
    std::size_t RetainedBytes() const;

    // Whether a search of the template in the rectangle is made here: the rectangle lies inside the
    // screen and holds enough places for the shared reductions to pay.
    bool Serves(const SRect& rect, const cv::Size& templateSize) const;
    // The places in the rectangle where the template scores its degree or more, as the full search
    // lists them: left to right and top to bottom, at most maxCount of them (0: no limit), each the
    // template's rectangle on the screen; bestIndex is the highest scoring one's, or -1. True when
    // there is one.
    bool Find(const Template& tmpl, const SRect& rect, int maxCount, SRectList& hits, int& bestIndex);

private:
    // The grey sums of the k x k blocks at every pixel (CV_32F) and, for a coarse reduction, their
    // square prefix (CV_64F): at (x + k, y + k), the sum of the squared block sums at (x - i k, y - j k)
    // for all i, j >= 0 that stay on the screen; its first k rows and columns are 0. The sum of the
    // squares over a layout's blocks is then four of its entries. Its entries are whole numbers below
    // 2^50 on a screen of 2000 x 2000, exact in double, so the four give the sum exactly.
    struct SBlocks {
        cv::Mat sums;
        cv::Mat squarePrefix;
        bool sumsReady = false;
        bool squaresReady = false;
    };
    const cv::Mat& _Integral();
    // For one layout of blocks over one rectangle of places: at every place, row by row, the length
    // of its block sums and of their deviation from their mean.
    struct SLengths {
        std::tuple<int, int, int, int, int, int, int> key; // k, columns, rows; x, y, width, height
        std::vector<float> all;
        std::vector<float> deviation;
        bool ready = false;
        std::uint64_t lastUse = 0;
    };

    const SBlocks& _Blocks(int k, bool squares);
    const SLengths& _Lengths(const SLevel& level, const cv::Rect& places);
    // The places that reach the template's coarse bound and then every finer one, row by row.
    std::vector<cv::Point> _Candidates(const Template& tmpl, const cv::Rect& places);

    cv::Mat m_image;
    // Of the grey sums (B + G + R), CV_32S.
    cv::Mat m_integral;
    bool m_integralReady = false;
    // One entry for each block side: kept from one screenshot to the next, as is the integral,
    // since allocating and first touching a few megabytes again for every screenshot costs more than
    // the sums themselves.
    std::map<int, SBlocks> m_blocks;
    // Templates of one size searched in one area share their lengths: the few met last are kept,
    // their storage reused for the next ones, so it stays within a few screens however many layouts
    // the templates have.
    std::array<SLengths, 4> m_lengths;
    std::uint64_t m_lengthsUses = 0;
};

} // namespace WideMatch
