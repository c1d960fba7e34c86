#include "platform/hook/HookFrame.h"
#include "platform/hook/HookServer.h"
#include "platform/shell/ShellOpen.h"
#include "tests/engine/crash/ThreadOverflow.h"
#include "tests/platform/HookTestSupport.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class NoNotices : public IHookServerNotify {
public:
    void OnClientConnected() override {}
    void OnClientDisconnected() override {}
    void OnResponseHeartBeat() override {}
    void OnScreenshotOK(bool, HBITMAP, std::int32_t, std::uint64_t, std::int64_t) override {}
    void OnRecordDone(std::int32_t, std::int32_t) override {}
};

} // namespace

// The layer's own threads run the crash handler on a stack of their own: an overflow there leaves a
// report instead of ending the program silently.
TEST(ThreadCrashReportTest, AnOverflowOnALayersThreadLeavesAReport)
{
    if (!ThreadOverflow::kReportsVisible)
        GTEST_SKIP() << ThreadOverflow::kReportsHidden;
    ScopedHookRuntime runtime;
    TempFolder folder;
    // An xdg-open that stays until the program that started it has gone.
    const auto script = folder / "bin/xdg-open";
    std::filesystem::create_directories(script.parent_path());
    std::ofstream(script) << "#!/bin/sh\nwhile kill -0 $PPID 2>/dev/null; do sleep 0.1; done\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ScopedEnvironment path{"PATH", (folder / "bin").string() + ":/usr/bin:/bin"};

    struct Case {
        const char* thread;
        std::function<void()> start;
    };
    const std::string name = UniqueHookName("HookOverflow");
    NoNotices notices;
    const Case cases[] = {
        {"hook reader",
         [&] {
             auto* server = new HookServer(name.c_str(), &notices, kHookBlockSize);
             server->Start();
         }},
        {"xdg-open waiter", [] { Platform::ShellOpen(Tamsel::WString(u"page.html")); }},
    };
    for (const Case& c : cases) {
        const std::string report =
            ThreadOverflow::ReportOfChild([&] { ThreadOverflow::OverflowThreadStartedBy(c.start); });
        EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << c.thread << "\n" << report;
    }
}
