// The log system against spdlog's asynchronous logger: the same line into a file of each, in one
// run. Throughput counts a batch from the first call until every line is in the file; latency is
// the time one logging call takes on the caller's thread (its median is the figure compared), with
// the queue drained between rounds outside the samples so that neither side measures a full queue.
#include "engine/log/FileAppenderText.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/SkeletonLog.h"

#include "Samples.h"

#include <benchmark/benchmark.h>

#ifdef QUILLFERN_HAVE_SPDLOG
#include <spdlog/async.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLinesPerThread = 20000;
constexpr int kWarmUpLines = 1000;
constexpr int kLatencyRound = 1000;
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

// spdlog's plain file sink, which also tells when the worker has carried out a flush: the worker
// takes messages in order, so every line queued before the flush is in the file by then.
class FlushCountingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit FlushCountingSink(const std::string& path) { m_file.open(path, true); }
    std::atomic<std::int64_t> flushes{0};

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        m_file.write(formatted);
    }
    void flush_() override
    {
        m_file.flush();
        flushes.fetch_add(1, std::memory_order_release);
    }

private:
    spdlog::details::file_helper m_file;
};

struct PeerLogger {
    PeerLogger() : path(BenchFile("peer"))
    {
        spdlog::init_thread_pool(8192, 1);
        logger = spdlog::create_async<FlushCountingSink>("Logic", path);
        sink = std::static_pointer_cast<FlushCountingSink>(logger->sinks().front());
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
    // Until the worker has written every queued line and flushed the file.
    void Drain() const
    {
        const std::int64_t before = sink->flushes.load(std::memory_order_acquire);
        logger->flush();
        while (sink->flushes.load(std::memory_order_acquire) == before)
            std::this_thread::yield();
    }

    std::string path;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<FlushCountingSink> sink;
};

#endif

template <class Logger>
void LogThroughput(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new logger (and file) every time; its first lines, which set it up, are not counted.
        Logger logger;
        for (int i = 0; i < kWarmUpLines; ++i)
            logger.Log();
        logger.Drain();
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
    for (int i = 0; i < kWarmUpLines; ++i)
        logger.Log();
    logger.Drain();
    QuillfernBench::TimeEachCall(state, [&] { logger.Log(); },
                                 [&](std::size_t calls) {
                                     if (calls % kLatencyRound == 0)
                                         logger.Drain();
                                 });
}

#define QUILLFERN_LOG_BENCHMARKS(LOGGER, SIDE)                                                      \
    BENCHMARK_TEMPLATE(LogThroughput, LOGGER)                                                       \
        ->Name("LogThroughput[" SIDE "]/threads")                                                   \
        ->Arg(1)                                                                                    \
        ->Arg(4)                                                                                    \
        ->UseManualTime()                                                                           \
        ->Unit(benchmark::kMillisecond);                                                            \
    BENCHMARK_TEMPLATE(LogCallLatency, LOGGER)                                                      \
        ->Name("LogCallLatency[" SIDE "]")                                                          \
        ->Iterations(200000)                                                                        \
        ->UseManualTime()

QUILLFERN_LOG_BENCHMARKS(OurLogger, "ours");
#ifdef QUILLFERN_HAVE_SPDLOG
QUILLFERN_LOG_BENCHMARKS(PeerLogger, "peer");
#endif

} // namespace
