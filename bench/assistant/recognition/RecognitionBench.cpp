// One screenshot's recognition work against the 300 ms screenshot period. Every "[peer]" of the
// Contains, ReadNumber and WideSearch pairs is that period itself, so the printed ratio is the share
// of the period one call takes. Both sides report manual time (ours measured per call), so their
// names pair up. MaskedXor compares the masked-difference scoring of method 6
// with the plain per-placement loop it replaces.
#include "assistant/recognition/DigitalRecognition.h"
#include "assistant/recognition/GameScene.h"
#include "assistant/recognition/MaskedDifference.h"
#include "assistant/recognition/WideMatch.h"
#include "tools/datagen/DigitGlyphs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kScreenshotPeriodSeconds = 0.3;
const SRect kArea{300, 240, 500, 360}; // a 200 x 120 search area inside the view

// A village-like view: smooth colour regions with texture, so that correlation scores spread.
const cv::Mat& View()
{
    static const cv::Mat view = [] {
        cv::Mat noise(600, 800, CV_8UC3);
        cv::RNG rng(42);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::Mat smooth;
        cv::GaussianBlur(noise, smooth, cv::Size(9, 9), 0);
        return smooth;
    }();
    return view;
}

// A template cut from inside the search area, with a round alpha mask for methods 6 and 7.
GameScene Template(int method, const cv::Size& size)
{
    const cv::Mat patch = View()(cv::Rect(kArea.left + 37, kArea.top + 21, size.width, size.height)).clone();
    if (method != 6 && method != 7)
        return GameScene(patch);
    cv::Mat alpha(size, CV_8UC1, cv::Scalar(0));
    cv::ellipse(alpha, cv::Point(size.width / 2, size.height / 2), cv::Size(size.width / 2, size.height / 2), 0, 0,
                360, cv::Scalar(255), -1);
    cv::Mat channels[4];
    cv::split(patch, channels);
    channels[3] = alpha;
    cv::Mat bgra;
    cv::merge(channels, 4, bgra);
    return GameScene(bgra);
}

std::string Label(const char* side, int method, const cv::Size& size, bool full)
{
    std::ostringstream name;
    name << "Contains[" << side << "]/m" << method << "/" << size.width << "x" << size.height
         << (full ? "/view800x600" : "/area200x120");
    return name.str();
}

template <class Call>
void TimeEachCall(benchmark::State& state, Call&& call)
{
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        call();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

void ContainsOnce(benchmark::State& state, int method, cv::Size size, bool full)
{
    const GameScene view(View());
    const GameScene tmpl = Template(method, size);
    const SRect rect = full ? SRect(0, 0, 800, 600) : kArea;
    SRectList hits;
    int best = -1;
    // The robot collects at most twice the hits it expects.
    TimeEachCall(state, [&] { benchmark::DoNotOptimize(view.ContainsInRect(tmpl, 0.9f, hits, best, rect, method, 2)); });
}

void Period(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kScreenshotPeriodSeconds);
}

benchmark::internal::Benchmark* AgainstPeriod(const std::string& name, benchmark::internal::Benchmark* ours)
{
    ours->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name.c_str(), Period)->UseManualTime()->Unit(benchmark::kMillisecond);
    return ours;
}

void RegisterContains()
{
    const cv::Size sizes[] = {{16, 16}, {48, 48}, {120, 40}};
    for (int method = 0; method <= 8; ++method)
        for (const cv::Size& size : sizes)
            for (bool full : {true, false}) {
                AgainstPeriod(Label("peer", method, size, full),
                              benchmark::RegisterBenchmark(Label("ours", method, size, full).c_str(), ContainsOnce,
                                                           method, size, full));
            }
}

// The per-placement loop of the masked difference, as the scoring was first written.
void NaiveMaskedSums(const cv::Mat& s, const cv::Mat& t, const cv::Mat& a, cv::Mat& sums)
{
    sums.create(s.rows - t.rows + 1, s.cols - t.cols + 1, CV_64F);
    for (int y = 0; y < sums.rows; ++y)
        for (int x = 0; x < sums.cols; ++x) {
            std::int64_t sum = 0;
            for (int ty = 0; ty < t.rows; ++ty) {
                const unsigned char* sr = s.ptr(y + ty) + x;
                const unsigned char* tr = t.ptr(ty);
                const unsigned char* ar = a.ptr(ty);
                for (int tx = 0; tx < t.cols; ++tx)
                    sum += (sr[tx] ^ tr[tx]) & ar[tx];
            }
            sums.at<double>(y, x) = static_cast<double>(sum);
        }
}

void MaskedXor(benchmark::State& state, bool ours, cv::Size size, bool full)
{
    cv::Mat source;
    cv::extractChannel(full ? View() : View()(cv::Rect(kArea.left, kArea.top, 200, 120)), source, 0);
    const GameScene masked = Template(6, size);
    cv::Mat tmpl;
    cv::Mat alpha;
    cv::extractChannel(masked.GetImage(), tmpl, 0);
    cv::extractChannel(masked.GetImage(), alpha, 3);
    cv::Mat sums;
    for (auto _ : state) {
        if (ours)
            sums = MaskedDifference::Sums(source, tmpl, alpha);
        else
            NaiveMaskedSums(source, tmpl, alpha, sums);
        benchmark::DoNotOptimize(sums.data);
    }
}

void RegisterMaskedXor()
{
    const cv::Size sizes[] = {{16, 16}, {48, 48}, {120, 40}};
    for (const cv::Size& size : sizes)
        for (bool full : {true, false})
            for (bool ours : {true, false}) {
                std::ostringstream name;
                name << "MaskedXor[" << (ours ? "ours" : "peer") << "]/" << size.width << "x" << size.height
                     << (full ? "/view800x600" : "/area200x120");
                benchmark::RegisterBenchmark(name.str().c_str(), MaskedXor, ours, size, full)
                    ->Unit(benchmark::kMillisecond);
            }
}

// The wide search's share of the period over many template layouts, and what it keeps: one pass
// is a new screenshot searched whole for every template, the templates of as many block layouts as
// asked for. "retained_MB" is what the searches keep for the next screenshot after the run, which
// must not grow with the layouts.
void WideSearchPass(benchmark::State& state, int layouts)
{
    cv::Mat mirrored;
    cv::flip(View(), mirrored, 1);
    const cv::Mat screenshots[] = {View(), mirrored};
    const int sides[] = {24, 36, 48, 60, 72, 84, 96, 108};
    std::vector<WideMatch::Template> templates;
    for (int i = 0; i < 64 && static_cast<int>(templates.size()) < layouts; ++i) {
        const cv::Size size(sides[i % std::size(sides)], sides[i / std::size(sides)]);
        const cv::Mat patch = View()(cv::Rect(cv::Point(37 + 5 * i, 21 + 3 * i), size)).clone();
        if (std::optional<WideMatch::Template> made = WideMatch::Template::Make(patch, 0.99f))
            templates.push_back(std::move(*made));
    }
    if (static_cast<int>(templates.size()) != layouts) {
        state.SkipWithError("a template is not taken by the wide search");
        return;
    }
    const SRect whole(0, 0, View().cols, View().rows);
    WideMatch::Screen wide;
    SRectList hits;
    int best = -1;
    std::size_t next = 0;
    TimeEachCall(state, [&] {
        wide.Reset(screenshots[next++ % std::size(screenshots)]);
        for (const WideMatch::Template& tmpl : templates)
            benchmark::DoNotOptimize(wide.Find(tmpl, whole, 2, hits, best));
    });
    state.counters["retained_MB"] = static_cast<double>(wide.RetainedBytes()) / 1e6;
}

// Cutting, preparing and reading a 7-digit number, as the robot reads the village's gold.
void ReadNumber(benchmark::State& state)
{
    DigitalRecognition reader;
    if (!reader.Init(QUILLFERN_DATA_DIR "/digitalRecog/digital_common.yml")) {
        state.SkipWithError("digit samples not found");
        return;
    }
    const cv::Mat ink = Datagen::RenderText("1234567", {cv::FONT_HERSHEY_SIMPLEX, 0.8, 1}, 2, 6, 2);
    cv::Mat screen = View().clone();
    cv::Mat glyphs;
    cv::cvtColor(ink, glyphs, cv::COLOR_GRAY2BGR);
    const cv::Rect place(600, 20, glyphs.cols, glyphs.rows);
    screen(place).setTo(cv::Scalar(60, 30, 20)); // the dark plate behind the game's numbers
    glyphs.copyTo(screen(place), ink);
    const GameScene screenshot(screen);
    const SRect area(place.x, place.y, place.x + place.width, place.y + place.height);

    const auto read = [&] {
        GameScenePtr number = screenshot.GetSubScene(area, true);
        number->TransformColor(cv::COLOR_BGR2GRAY);
        number->Threshold(100, 255, cv::THRESH_TOZERO);
        return reader.Recognize(*number, 0.2f, 0.7f, cv::RETR_EXTERNAL);
    };

    std::ostringstream quiet; // the reader traces each glyph on standard output
    std::streambuf* const previous = std::cout.rdbuf(quiet.rdbuf());
    if (read() != "1234567")
        state.SkipWithError("the number is not read as drawn");
    else
        TimeEachCall(state, [&] {
            benchmark::DoNotOptimize(read());
            quiet.str({});
        });
    std::cout.rdbuf(previous);
}

const bool registered = [] {
    RegisterContains();
    RegisterMaskedXor();
    AgainstPeriod("ReadNumber[peer]/7digits", benchmark::RegisterBenchmark("ReadNumber[ours]/7digits", ReadNumber));
    for (const int layouts : {4, 40}) {
        const std::string variant = "/layouts" + std::to_string(layouts) + "/view800x600";
        AgainstPeriod("WideSearch[peer]" + variant,
                      benchmark::RegisterBenchmark(("WideSearch[ours]" + variant).c_str(), WideSearchPass, layouts));
    }
    return true;
}();

} // namespace
