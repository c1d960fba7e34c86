// The log system against spdlog's asynchronous logger: the same line into a file of each, in one
// run. Throughput counts a batch from the first call until every line is in the file; latency is
// the time one logging call takes on the caller's thread.
#include "engine/log/FileAppenderText.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/SkeletonLog.h"

#include <benchmark/benchmark.h>

#ifdef QUILLFERN_HAVE_SPDLOG
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLinesPerThread = 20000;
constexpr const char* kMessage = "Matched scene eGameMain at (412, 233) with score 0.9731, gold 1203442";

std::string BenchFile(const char* side)
{
    return (std::filesystem::temp_directory_path() /
            ("quillfern-logbench-" + std::to_string(getpid()) + "-" + side + ".log"))
        .string();
}

// Runs the body on the given number of threads at once and returns the wall time until all end.
template <class Body>
double RunThreads(int threads, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(body);
    for (auto& worker : workers)
        worker.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct OurLogger {
    OurLogger() : path(BenchFile("ours"))
    {
        auto* log = new Tamsel::SkeletonLog("Logic", Tamsel::LOG_LEVEL_DEBUG);
        log->AddAppender(new Tamsel::FileAppenderText(path, false, Tamsel::LOG_ENCODING_UTF8, 8));
        manager = std::make_unique<Tamsel::LogManager>(log, true);
    }
    ~OurLogger()
    {
        manager.reset();
        std::filesystem::remove(path);
    }
    void Drain() const { manager->FlushAll(); }
    void Log() const
    {
        manager->GetDefaultLog()->Log(Tamsel::LOG_LEVEL_INFO, __FILE__, __LINE__, "Robot::Recognition", kMessage);
    }

    std::string path;
    std::unique_ptr<Tamsel::LogManager> manager;
};

#ifdef QUILLFERN_HAVE_SPDLOG

struct PeerLogger {
    PeerLogger() : path(BenchFile("peer"))
    {
        spdlog::init_thread_pool(8192, 1);
        logger = spdlog::create_async<spdlog::sinks::basic_file_sink_mt>("Logic", path, true);
        logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %n [%l] %!, %v");
    }
    ~PeerLogger()
    {
        logger.reset();
        spdlog::drop_all();
        spdlog::shutdown();
        std::filesystem::remove(path);
    }
    void Log() const
    {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, "Robot::Recognition"}, spdlog::level::info, kMessage);
    }
    // Until the worker has taken every queued line and the file is flushed.
    void Drain() const
    {
        while (spdlog::thread_pool()->queue_size() > 0)
            std::this_thread::yield();
        logger->flush();
        while (spdlog::thread_pool()->queue_size() > 0)
            std::this_thread::yield();
    }

    std::string path;
    std::shared_ptr<spdlog::logger> logger;
};

#endif

template <class Logger>
void LogThroughput(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Logger logger;
        const auto start = std::chrono::steady_clock::now();
        RunThreads(threads, [&] {
            for (int i = 0; i < kLinesPerThread; ++i)
                logger.Log();
        });
        logger.Drain();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * threads * kLinesPerThread);
}

template <class Logger>
void LogCallLatency(benchmark::State& state)
{
    Logger logger;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        logger.Log();
        samples.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
}

#define QUILLFERN_LOG_BENCHMARKS(LOGGER, SIDE)                                                      \
    BENCHMARK_TEMPLATE(LogThroughput, LOGGER)                                                       \
        ->Name("LogThroughput[" SIDE "]/threads")                                                   \
        ->Arg(1)                                                                                    \
        ->Arg(4)                                                                                    \
        ->UseManualTime()                                                                           \
        ->Unit(benchmark::kMillisecond);                                                            \
    BENCHMARK_TEMPLATE(LogCallLatency, LOGGER)->Name("LogCallLatency[" SIDE "]")->Iterations(200000)

QUILLFERN_LOG_BENCHMARKS(OurLogger, "ours");
#ifdef QUILLFERN_HAVE_SPDLOG
QUILLFERN_LOG_BENCHMARKS(PeerLogger, "peer");
#endif

} // namespace
