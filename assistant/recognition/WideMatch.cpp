#include "assistant/recognition/WideMatch.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// The coarse scoring and the sums it needs are the search's whole cost: built for the processors
// that have them, their loops use wide vectors, chosen when the program starts. The choice is by
// feature: one by processor model ("arch=") takes only that very model and leaves every other one,
// later ones and other makers' included, on the narrow loops.
// Not under ThreadSanitizer: the clones' resolver runs while the program is being loaded, before the
// sanitizer's runtime has started, and its instrumented entry crashes there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WIDE_MATCH_VECTOR_LOOPS                                                                                  \
    __attribute__((target_clones("avx2", "default"), optimize("vect-cost-model=dynamic")))
#else
#define WIDE_MATCH_VECTOR_LOOPS
#endif

namespace WideMatch {
namespace {

// The full search's scores carry OpenCV's float rounding: a place it scores at the degree may be a
// little below it, so the bounds are made for a degree this much lower.
constexpr double kDegreeSlack = 0.001;
// Taken off every bound: the reduced scores are computed in float.
constexpr double kBoundMargin = 0.01;
// The coarse score is a float sum of a few dozen products: its error, as a share of the length of
// the block sums, stays far below this.
constexpr double kRoundingShare = 1e-4;
// A coarse reduction rules out enough places only when its bound is at least this and it has at
// least this many blocks.
constexpr double kLeastCoarseBound = 0.5;
constexpr int kLeastCoarseBlocks = 9;
// Block sides from the coarsest; the finer ones score the places the coarser ones leave.
constexpr int kBlockSides[] = {16, 8, 4, 2};
// Below this many places the full search is as quick.
constexpr std::int64_t kLeastPlaces = 10000;
// Rows of places scored together by one thread.
constexpr int kRowsPerStripe = 32;

// The reduction of the template (less its channel means, of length 1) to grey k x k block sums.
std::optional<SLevel> Reduce(const cv::Mat& unit, int k, double degree)
{
    SLevel level;
    level.k = k;
    level.columns = unit.cols / k;
    level.rows = unit.rows / k;
    if (level.columns < 2 || level.rows < 2)
        return std::nullopt;
    const int blocks = level.columns * level.rows;
    std::vector<double> sums(static_cast<std::size_t>(blocks), 0.0);
    for (int y = 0; y < level.rows * k; ++y) {
        const cv::Vec3d* row = unit.ptr<cv::Vec3d>(y);
        for (int x = 0; x < level.columns * k; ++x)
            sums[static_cast<std::size_t>((y / k) * level.columns + x / k)] += row[x][0] + row[x][1] + row[x][2];
    }
    double mean = 0;
    for (const double sum : sums)
        mean += sum;
    mean /= blocks;
    double length = 0;
    for (double& sum : sums) {
        sum -= mean;
        length += sum * sum;
    }
    length = std::sqrt(length);
    // sqrt(3 k^2): the norm of the reduction, each block sum adding 3 k^2 numbers.
    const double spread = std::sqrt(1 - degree * degree) * std::sqrt(3.0 * k * k) / (degree * length);
    if (!(spread < 1))
        return std::nullopt;
    level.least = std::sqrt(1 - spread * spread) - kBoundMargin;
    for (const double sum : sums)
        level.kernel.push_back(static_cast<float>(sum / length));
    return level;
}

#if defined(__SANITIZE_THREAD__)
// A loop body that shows ThreadSanitizer the order OpenCV keeps. OpenCV hands the parts to its
// workers through oneTBB, which is built without the sanitizer, so every read of what the caller
// set up and every read of what a part wrote would look unordered. A worker acquires before it
// reads anything of the body, and the caller releases once the body is made: a lambda would be
// wrapped by OpenCV's header in a body of its own after the release, which every worker reads
// before the lambda could acquire. Parts are not ordered among themselves, so a race between two
// of them is still seen.
template <class Body>
struct SOrderedParts final : cv::ParallelLoopBody {
    explicit SOrderedParts(const Body& partBody) : body(partBody) {}
    void operator()(const cv::Range& part) const override
    {
        __tsan_acquire(&setUp);
        body(part);
        __tsan_release(&partsDone);
    }

    const Body& body;
    mutable char setUp = 0;
    mutable char partsDone = 0;
};
#endif

// cv::parallel_for_, which ThreadSanitizer sees keep its order.
template <class Body>
void ParallelFor(const cv::Range& range, const Body& body, double stripes = -1)
{
#if defined(__SANITIZE_THREAD__)
    const SOrderedParts<Body> parts(body);
    __tsan_release(&parts.setUp);
    cv::parallel_for_(range, parts, stripes);
    __tsan_acquire(&parts.partsDone);
#else
    cv::parallel_for_(range, body, stripes);
#endif
}

// Runs the body for every row in [0, count), rows shared out among OpenCV's threads.
template <class Body>
void ForEachRow(int count, const Body& body)
{
    ParallelFor(
        cv::Range(0, count),
        [&body](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y)
                body(y);
        },
        std::max(1.0, count / static_cast<double>(kRowsPerStripe)));
}

// One row of k x k block sums from the integral image's rows at their top and their bottom.
WIDE_MATCH_VECTOR_LOOPS
void BlockSumsRow(const int* __restrict top, const int* __restrict bottom, int k, float* __restrict sums, int count)
{
    for (int x = 0; x < count; ++x) {
        const int sum = bottom[x + k] - top[x + k] - bottom[x] + top[x];
        sums[x] = static_cast<float>(sum);
    }
}

WIDE_MATCH_VECTOR_LOOPS
void SquaresRow(const float* __restrict sums, double* __restrict squares, int count)
{
    for (int x = 0; x < count; ++x)
        squares[x] = static_cast<double>(sums[x]) * sums[x];
}

WIDE_MATCH_VECTOR_LOOPS
void AddRow(double* __restrict into, const double* __restrict from, int count)
{
    for (int x = 0; x < count; ++x)
        into[x] += from[x];
}

// One row of the square prefix (see SBlocks): the squares of a row of block sums, each with those of
// every k-th block sum to its left added, after k places of 0. Added a stretch of k at a time, each
// from the one before it, which is complete by then.
void SquarePrefixRow(const float* sums, int k, double* prefix, int count)
{
    std::fill(prefix, prefix + k, 0.0);
    SquaresRow(sums, prefix + k, count);
    for (int from = k; from < count; from += k)
        AddRow(prefix + k + from, prefix + from, std::min(k, count - from));
}

// The lengths at a row of places whose blocks cover `across` pixels across, `count` blocks in all: the
// sum of their block sums from the integral image's rows at the layout's top and bottom, the sum of
// their squares from the square prefix's.
WIDE_MATCH_VECTOR_LOOPS
void LengthsRow(const int* __restrict top, const int* __restrict bottom, const double* __restrict prefixTop,
                const double* __restrict prefixBottom, int across, double count, float* __restrict all,
                float* __restrict deviation, int places)
{
    // The square roots are taken in float, eight at a time: the lengths only scale the bound, whose
    // margins take far more than float's rounding. The spread is taken in double, where the
    // difference of two large sums keeps its digits. std::sqrt would stay a call: a function with
    // its own optimisation settings inlines none of the library's.
    const double share = 1 / count;
    for (int x = 0; x < places; ++x) {
        const double s = bottom[x + across] - bottom[x] - top[x + across] + top[x];
        const double squares = prefixBottom[x + across] - prefixBottom[x] - prefixTop[x + across] + prefixTop[x];
        const float spread = static_cast<float>(squares - s * s * share);
        all[x] = __builtin_sqrtf(static_cast<float>(squares));
        deviation[x] = __builtin_sqrtf(std::max(spread, 0.0f));
    }
}

// Eight floats handled as one: a vector register in the clone for wide vectors, two halves in the
// default one.
using Lanes = float __attribute__((vector_size(8 * sizeof(float))));
constexpr int kLanes = 8;
// Places scored together, their scores held in registers while the kernel's entries are summed. Eight
// running sums: an addition must wait for the one before it on the same sum, and with fewer the
// loop waits on them rather than on the arithmetic.
constexpr int kRunVectors = 8;
constexpr int kRun = kRunVectors * kLanes;

// Flags the places of a row whose coarse score reaches the bound: for each place, the kernel's
// products with the block sums at its blocks, `rows` holding the block-sum rows of the kernel's
// rows. A place whose blocks are all alike never does: no window scoring the degree reduces to a
// flat one.
//
// A run of places keeps its scores in registers until every kernel entry is added: summing a whole
// row entry by entry loads and stores every score once per entry, which costs more than the
// multiplications. A row's last run is moved back to end with the row; the places it scores again
// are flagged alike.
WIDE_MATCH_VECTOR_LOOPS
void MarkRow(const float* const* rows, const SLevel& level, const float* __restrict all,
             const float* __restrict deviation, float least, float rounding, unsigned char* __restrict marks,
             int count)
{
    float scores[kRun];
    for (int from = 0; from < count; from += kRun) {
        const int start = count >= kRun ? std::min(from, count - kRun) : from;
        const int length = std::min(kRun, count - start);
        if (length == kRun) {
            Lanes sums[kRunVectors] = {};
            for (int b = 0; b < level.rows; ++b) {
                for (int a = 0; a < level.columns; ++a) {
                    const float weight = level.kernel[static_cast<std::size_t>(b * level.columns + a)];
                    const float* blockSums = rows[b] + a * level.k + start;
#pragma GCC unroll 8
                    for (int v = 0; v < kRunVectors; ++v) {
                        Lanes lanes;
                        std::memcpy(&lanes, blockSums + v * kLanes, sizeof lanes);
                        sums[v] += weight * lanes;
                    }
                }
            }
            std::memcpy(scores, sums, sizeof sums);
        } else {
            std::fill(scores, scores + length, 0.0f);
            for (int b = 0; b < level.rows; ++b) {
                for (int a = 0; a < level.columns; ++a) {
                    const float weight = level.kernel[static_cast<std::size_t>(b * level.columns + a)];
                    const float* blockSums = rows[b] + a * level.k + start;
                    for (int x = 0; x < length; ++x)
                        scores[x] += weight * blockSums[x];
                }
            }
        }
        for (int x = 0; x < length; ++x) {
            const int place = start + x;
            marks[place] = static_cast<unsigned char>(
                (deviation[place] > 0) & (scores[x] + rounding * all[place] >= least * deviation[place]));
        }
    }
}

// Four doubles handled as one: four running sums, each of every fourth entry, where one would wait on
// each addition in turn.
using Quads = double __attribute__((vector_size(4 * sizeof(double))));
constexpr int kQuad = 4;

double Total(const Quads& quads)
{
    return (quads[0] + quads[1]) + (quads[2] + quads[3]);
}

// Whether the place reaches a finer level's bound, on that level's block sums. The sum and the squares
// are of whole numbers, exact in any order; the score's order changes it by far less than the bound's
// margin.
WIDE_MATCH_VECTOR_LOOPS
bool Passes(const SLevel& level, const cv::Mat& blockSums, const cv::Point& place)
{
    Quads score = {};
    Quads sum = {};
    Quads squares = {};
    for (int b = 0; b < level.rows; ++b) {
        const float* row = blockSums.ptr<float>(place.y + b * level.k) + place.x;
        const float* kernel = level.kernel.data() + b * level.columns;
        int a = 0;
        for (; a + kQuad <= level.columns; a += kQuad) {
            const Quads values = {row[a * level.k], row[(a + 1) * level.k], row[(a + 2) * level.k],
                                  row[(a + 3) * level.k]};
            const Quads weights = {kernel[a], kernel[a + 1], kernel[a + 2], kernel[a + 3]};
            score += weights * values;
            sum += values;
            squares += values * values;
        }
        for (; a < level.columns; ++a) {
            const double value = row[a * level.k];
            score[0] += kernel[a] * value;
            sum[0] += value;
            squares[0] += value * value;
        }
    }
    const double count = static_cast<double>(level.kernel.size());
    const double total = Total(sum);
    const double totalSquares = Total(squares);
    const double deviation = std::sqrt(std::max((count * totalSquares - total * total) / count, 0.0));
    return deviation > 0 && Total(score) + kRoundingShare * std::sqrt(totalSquares) >= level.least * deviation;
}

} // namespace

std::optional<Template> Template::Make(const cv::Mat& image, float degree)
{
    if (image.type() != CV_8UC3 || !(degree > 0 && degree < 1))
        return std::nullopt;
    Template made;
    cv::Mat centred;
    image.convertTo(centred, CV_64FC3);
    const cv::Scalar means = cv::mean(centred);
    centred -= means;
    made.m_norm = cv::norm(centred);
    if (!(made.m_norm > 1e-6))
        return std::nullopt;
    made.m_image = image;
    made.m_means = cv::Vec3d(means[0], means[1], means[2]);
    made.m_degree = degree;
    const cv::Mat unit = centred / made.m_norm;
    const double bounded = degree - kDegreeSlack;

    std::vector<SLevel> levels;
    for (const int k : kBlockSides) {
        if (std::optional<SLevel> level = Reduce(unit, k, bounded))
            levels.push_back(std::move(*level));
    }
    // The coarse level is the one with the fewest blocks among those that rule enough out; finer
    // ones follow when they bound more tightly.
    const auto coarse = std::min_element(levels.begin(), levels.end(), [](const SLevel& a, const SLevel& b) {
        const auto rank = [](const SLevel& level) {
            const bool rules = level.least >= kLeastCoarseBound && std::ssize(level.kernel) >= kLeastCoarseBlocks;
            return std::pair(!rules, level.kernel.size());
        };
        return rank(a) < rank(b);
    });
    if (coarse == levels.end() || coarse->least < kLeastCoarseBound || std::ssize(coarse->kernel) < kLeastCoarseBlocks)
        return std::nullopt;
    made.m_coarse = *coarse;
    double least = coarse->least;
    for (auto finer = std::next(coarse); finer != levels.end(); ++finer) {
        if (finer->least > least) {
            least = finer->least;
            made.m_finer.push_back(*finer);
        }
    }
    return made;
}

double Template::ScoreAt(const cv::Mat& screen, const cv::Point& place) const
{
    // Whole numbers, exact: the products of the pixels, and the window's sums and squares.
    std::int64_t pixelProducts = 0;
    cv::Vec<std::int64_t, 3> sums(0, 0, 0);
    std::int64_t squares = 0;
    for (int y = 0; y < m_image.rows; ++y) {
        const cv::Vec3b* window = screen.ptr<cv::Vec3b>(place.y + y) + place.x;
        const cv::Vec3b* tmpl = m_image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < m_image.cols; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int value = window[x][c];
                pixelProducts += tmpl[x][c] * value;
                sums[c] += value;
                squares += value * value;
            }
        }
    }
    // The product with the template less its means.
    double product = static_cast<double>(pixelProducts);
    for (int c = 0; c < 3; ++c)
        product -= m_means[c] * static_cast<double>(sums[c]);
    const double count = static_cast<double>(m_image.total());
    double sumsSquared = 0;
    for (int c = 0; c < 3; ++c)
        sumsSquared += static_cast<double>(sums[c]) * static_cast<double>(sums[c]);
    const double deviation = static_cast<double>(squares) - sumsSquared / count;
    const double length = std::sqrt(std::max(deviation, 0.0)) * m_norm;
    // OpenCV's own normalisation, rounding near 1 included.
    if (std::abs(product) < length)
        return product / length;
    if (std::abs(product) < length * 1.125)
        return product > 0 ? 1 : -1;
    return 0;
}

void Screen::Reset(cv::Mat image)
{
    m_image = std::move(image);
    m_integralReady = false;
    for (auto& [k, blocks] : m_blocks)
        blocks.sumsReady = blocks.squaresReady = false;
    for (SLengths& lengths : m_lengths)
        lengths.ready = false;
}

std::size_t Screen::RetainedBytes() const
{
    const auto bytes = [](const cv::Mat& table) { return table.total() * table.elemSize(); };
    std::size_t retained = bytes(m_integral);
    for (const auto& [k, blocks] : m_blocks)
        retained += bytes(blocks.sums) + bytes(blocks.squarePrefix);
    for (const SLengths& lengths : m_lengths)
        retained += (lengths.all.capacity() + lengths.deviation.capacity()) * sizeof(float);
    return retained;
}

bool Screen::Serves(const SRect& rect, const cv::Size& templateSize) const
{
    if (m_image.type() != CV_8UC3 || rect.left < 0 || rect.top < 0 || rect.right > m_image.cols ||
        rect.bottom > m_image.rows)
        return false;
    const std::int64_t across = std::int64_t{rect.Width()} - templateSize.width + 1;
    const std::int64_t down = std::int64_t{rect.Height()} - templateSize.height + 1;
    return across > 0 && down > 0 && across * down >= kLeastPlaces;
}

const cv::Mat& Screen::_Integral()
{
    if (m_integralReady)
        return m_integral;
    // Of the grey sums, B + G + R: at most 765 x 800 x 666 in all, well inside 32 bits.
    m_integral.create(m_image.rows + 1, m_image.cols + 1, CV_32S);
    m_integral.row(0).setTo(0);
    for (int y = 0; y < m_image.rows; ++y) {
        const cv::Vec3b* in = m_image.ptr<cv::Vec3b>(y);
        const int* above = m_integral.ptr<int>(y);
        int* out = m_integral.ptr<int>(y + 1);
        int row = 0;
        out[0] = 0;
        for (int x = 0; x < m_image.cols; ++x) {
            row += in[x][0] + in[x][1] + in[x][2];
            out[x + 1] = above[x + 1] + row;
        }
    }
    m_integralReady = true;
    return m_integral;
}

const Screen::SBlocks& Screen::_Blocks(int k, bool squares)
{
    SBlocks& blocks = m_blocks[k];
    if (blocks.sumsReady && (blocks.squaresReady || !squares))
        return blocks;
    if (!blocks.sumsReady) {
        const cv::Mat& integral = _Integral();
        blocks.sums.create(m_image.rows - k + 1, m_image.cols - k + 1, CV_32F);
        ForEachRow(blocks.sums.rows, [&](int y) {
            BlockSumsRow(integral.ptr<int>(y), integral.ptr<int>(y + k), k, blocks.sums.ptr<float>(y),
                         blocks.sums.cols);
        });
        blocks.sumsReady = true;
    }
    if (squares) {
        const int width = blocks.sums.cols + k;
        blocks.squarePrefix.create(blocks.sums.rows + k, width, CV_64F);
        blocks.squarePrefix.rowRange(0, k).setTo(0);
        ForEachRow(blocks.sums.rows, [&](int y) {
            SquarePrefixRow(blocks.sums.ptr<float>(y), k, blocks.squarePrefix.ptr<double>(y + k), blocks.sums.cols);
        });
        // Down the rows, each from the one k above it: the columns are shared out instead.
        constexpr int kColumnsPerStripe = 128;
        ParallelFor(
            cv::Range(0, (width + kColumnsPerStripe - 1) / kColumnsPerStripe), [&](const cv::Range& stripes) {
                const int from = stripes.start * kColumnsPerStripe;
                const int count = std::min(stripes.end * kColumnsPerStripe, width) - from;
                for (int y = 2 * k; y < blocks.squarePrefix.rows; ++y)
                    AddRow(blocks.squarePrefix.ptr<double>(y) + from, blocks.squarePrefix.ptr<double>(y - k) + from,
                           count);
            });
        blocks.squaresReady = true;
    }
    return blocks;
}

const Screen::SLengths& Screen::_Lengths(const SLevel& level, const cv::Rect& places)
{
    const auto key = std::tuple(level.k, level.columns, level.rows, places.x, places.y, places.width, places.height);
    const auto kept = std::find_if(m_lengths.begin(), m_lengths.end(),
                                   [&](const SLengths& lengths) { return lengths.ready && lengths.key == key; });
    // A new one takes the place of one left from an earlier screenshot, else of the one used longest ago.
    SLengths& lengths = kept != m_lengths.end()
                            ? *kept
                            : *std::min_element(m_lengths.begin(), m_lengths.end(), [](const SLengths& a, const SLengths& b) {
                                  return std::pair(a.ready, a.lastUse) < std::pair(b.ready, b.lastUse);
                              });
    lengths.lastUse = ++m_lengthsUses;
    if (kept != m_lengths.end())
        return lengths;
    const SBlocks& blocks = _Blocks(level.k, true);
    const cv::Mat& integral = _Integral();
    // The layout's blocks tile a rectangle, so the sum of their block sums is the rectangle's sum.
    // Both sums are of whole numbers, exact in their types, so a layout whose blocks are all alike has
    // a deviation of exactly 0.
    const int across = level.k * level.columns;
    const int down = level.k * level.rows;
    const std::size_t width = static_cast<std::size_t>(places.width);
    lengths.key = key;
    lengths.all.resize(width * static_cast<std::size_t>(places.height));
    lengths.deviation.resize(lengths.all.size());
    const double count = static_cast<double>(level.kernel.size());
    ForEachRow(places.height, [&](int row) {
        const int y = places.y + row;
        const std::size_t at = static_cast<std::size_t>(row) * width;
        LengthsRow(integral.ptr<int>(y) + places.x, integral.ptr<int>(y + down) + places.x,
                   blocks.squarePrefix.ptr<double>(y) + places.x, blocks.squarePrefix.ptr<double>(y + down) + places.x,
                   across, count, lengths.all.data() + at, lengths.deviation.data() + at, places.width);
    });
    lengths.ready = true;
    return lengths;
}

std::vector<cv::Point> Screen::_Candidates(const Template& tmpl, const cv::Rect& places)
{
    const SLevel& level = tmpl.Coarse();
    const SLengths& lengths = _Lengths(level, places);
    const cv::Mat& blockSums = _Blocks(level.k, false).sums;
    // The finer levels' sums are made here, before the threads share them out.
    std::vector<std::pair<const SLevel*, const cv::Mat*>> finer;
    for (const SLevel& finerLevel : tmpl.Finer())
        finer.emplace_back(&finerLevel, &_Blocks(finerLevel.k, false).sums);
    const float least = static_cast<float>(level.least);
    const float rounding = static_cast<float>(kRoundingShare);
    // Each stripe of rows lists its own places, those that pass the finer levels too; joined in order,
    // they are listed row by row.
    const int stripes = (places.height + kRowsPerStripe - 1) / kRowsPerStripe;
    std::vector<std::vector<cv::Point>> found(static_cast<std::size_t>(stripes));
    ParallelFor(cv::Range(0, stripes), [&](const cv::Range& range) {
        const std::size_t width = static_cast<std::size_t>(places.width);
        std::vector<const float*> rows(static_cast<std::size_t>(level.rows));
        std::vector<unsigned char> marks(width);
        for (int stripe = range.start; stripe < range.end; ++stripe) {
            const int firstRow = places.y + stripe * kRowsPerStripe;
            const int endRow = std::min(firstRow + kRowsPerStripe, places.y + places.height);
            for (int y = firstRow; y < endRow; ++y) {
                for (int b = 0; b < level.rows; ++b)
                    rows[static_cast<std::size_t>(b)] = blockSums.ptr<float>(y + b * level.k) + places.x;
                const std::size_t at = static_cast<std::size_t>(y - places.y) * width;
                MarkRow(rows.data(), level, lengths.all.data() + at, lengths.deviation.data() + at, least, rounding,
                        marks.data(), places.width);
                const unsigned char* const begin = marks.data();
                const unsigned char* const end = begin + marks.size();
                for (const unsigned char* mark = begin;
                     (mark = static_cast<const unsigned char*>(std::memchr(mark, 1, static_cast<std::size_t>(end - mark))));
                     ++mark) {
                    const cv::Point place(places.x + static_cast<int>(mark - begin), y);
                    if (std::all_of(finer.begin(), finer.end(),
                                    [&](const auto& level) { return Passes(*level.first, *level.second, place); }))
                        found[static_cast<std::size_t>(stripe)].push_back(place);
                }
            }
        }
    });
    std::vector<cv::Point> candidates;
    for (const std::vector<cv::Point>& stripe : found)
        candidates.insert(candidates.end(), stripe.begin(), stripe.end());
    return candidates;
}

bool Screen::Find(const Template& tmpl, const SRect& rect, int maxCount, SRectList& hits, int& bestIndex)
{
    hits.clear();
    bestIndex = -1;
    const cv::Size size = tmpl.Size();
    const cv::Rect places(rect.left, rect.top, rect.Width() - size.width + 1, rect.Height() - size.height + 1);
    double bestScore = 0;
    for (const cv::Point& place : _Candidates(tmpl, places)) {
        const double score = tmpl.ScoreAt(m_image, place);
        if (!(score >= tmpl.Degree()))
            continue;
        if (hits.empty() || score > bestScore) {
            bestScore = score;
            bestIndex = static_cast<int>(hits.size());
        }
        hits.push_back(SRect(place.x, place.y, place.x + size.width, place.y + size.height));
        if (maxCount > 0 && static_cast<int>(hits.size()) == maxCount)
            break;
    }
    return !hits.empty();
}

} // namespace WideMatch
