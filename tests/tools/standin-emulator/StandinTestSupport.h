#pragma once

#include "tools/standin-emulator/Install.h"
#include "tools/standin-emulator/StandinHome.h"

#include "engine/core/Clock.h"
#include "engine/system/Process.h"
#include "platform/registry/FileRegistryStore.h"
#include "platform/window/WindowApi.h"
#include "tests/engine/RunProgram.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/HookTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Every clock of the emulators and of the test runs this many times faster than real time.
inline constexpr double kTimeScale = 10.0;

// One socket folder for the whole test program, made before the first window or hook is used (the
// window layer reads it once), so that test programs running side by side never see each other.
inline void UseOwnRuntimeFolder()
{
    static ScratchFolder runtime;
    static const bool set = [] {
        ::setenv("XDG_RUNTIME_DIR", runtime.Dir().c_str(), 1);
        ::setenv("QUILLFERN_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
        return true;
    }();
    (void)set;
}

// An installed stand-in emulator with its own home and a registry of its own, shared with the
// test through $QUILLFERN_HOME; the emulator is quit at the end whatever happened.
class StandinTest : public ::testing::Test {
protected:
    StandinTest() { UseOwnRuntimeFolder(); }
    ~StandinTest() override
    {
        SendCommand("fault hang-on-quit off");
        Standin::Quit(emulator, 60000);
        if (m_previousHome)
            ::setenv("QUILLFERN_HOME", m_previousHome->c_str(), 1);
        else
            ::unsetenv("QUILLFERN_HOME");
    }

    void Install(std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"install", "--home", emulator.Folder().string()});
        ASSERT_EQ(RunToEnd(QUILLFERN_STANDIN, options), 0);
    }
    int Tool(const std::string& tool, const std::vector<std::string>& arguments = {})
    {
        return RunToEnd((emulator.InstallFolder() / tool).string(), arguments);
    }
    std::string SendCommand(const std::string& command)
    {
        return Standin::SendCommand(emulator, command).value_or("(no answer)");
    }
    std::vector<std::string> InputLog() const
    {
        std::vector<std::string> lines;
        std::ifstream file(emulator.InputLog());
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    bool Logged(const std::string& line) const
    {
        const auto lines = InputLog();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    ScratchFolder folder;
    std::optional<std::string> m_previousHome = [] {
        const char* home = std::getenv("QUILLFERN_HOME");
        return home ? std::optional<std::string>(home) : std::nullopt;
    }();
    bool homeSet = [this] {
        std::filesystem::create_directories(folder / "assistant");
        return ::setenv("QUILLFERN_HOME", (folder / "assistant").c_str(), 1) == 0;
    }();
    Platform::FileRegistryStore registry{folder / "assistant/registry.ini"};
    Platform::ScopedRegistry useRegistry{registry};
    Tamsel::SystemClock scaledClock{kTimeScale};
    Tamsel::ScopedClock useClock{scaledClock};
    Standin::Home emulator{folder / "emulator"};
};
