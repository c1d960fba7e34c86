#include "tests/engine/RunProgram.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Each probe is a fault of ours whose report passes through a library that the build's suppression
// file speaks of; run with that file, as the sanitizer command runs every test, it must still be
// reported.

namespace {

struct SProbe {
    const char* name;
    const char* report;                 // the report's title
    std::vector<const char*> functions; // the probe's own frames that the report names
};

void PrintTo(const SProbe& probe, std::ostream* out)
{
    *out << probe.name;
}

#if defined(__SANITIZE_THREAD__)
constexpr const char* kOptionsVariable = "TSAN_OPTIONS";
constexpr const char* kSuppressions = "tsan.supp";
const std::vector<SProbe> kProbes = {
    {"race-in-glib-callback", "WARNING: ThreadSanitizer: data race", {"CountFromIdleCallback", "CountFromThread"}},
    {"race-on-cloned-mat", "WARNING: ThreadSanitizer: data race", {"PaintPixels", "cv::Mat::copyTo"}},
};
#else
constexpr const char* kOptionsVariable = "LSAN_OPTIONS";
constexpr const char* kSuppressions = "lsan.supp";
const std::vector<SProbe> kProbes = {
    {"leak-in-glib-callback", "ERROR: LeakSanitizer: detected memory leaks", {"LeakFromIdleCallback"}},
};
#endif

class SuppressionsTest : public ::testing::TestWithParam<SProbe> {
protected:
    // Runs the probe with the suppression file after the options the run gives (the later ones
    // win), its reports written into the scratch folder rather than into this test's output, where
    // they would be taken for this test's own; what it reported.
    std::string RunProbe(const char* probe)
    {
        const char* given = std::getenv(kOptionsVariable);
        const ScopedEnvironment options(kOptionsVariable, std::string(given ? given : "") + " suppressions=" +
                                                              QUILLFERN_SUPPRESSIONS_DIR + "/" + kSuppressions +
                                                              " log_path=" + (scratch / "report"));
        exitCode = RunToEnd(QUILLFERN_SANITIZER_PROBES, {probe});
        std::string reports;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Dir()))
            reports += ScratchFolder::Read(entry.path().string());
        return reports;
    }

    ScratchFolder scratch;
    int exitCode = -1;
};

TEST_P(SuppressionsTest, AFaultOfOursIsReportedThroughTheSuppressions)
{
    const SProbe& probe = GetParam();
    const std::string reports = RunProbe(probe.name);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(reports.find(probe.report), std::string::npos) << reports;
    for (const char* function : probe.functions)
        EXPECT_NE(reports.find(function), std::string::npos) << function << " is not named in\n" << reports;
}

INSTANTIATE_TEST_SUITE_P(Probes, SuppressionsTest, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<SProbe>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != '-')
                                     name += *c;
                             return name;
                         });

} // namespace
