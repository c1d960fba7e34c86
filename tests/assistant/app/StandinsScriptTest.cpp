// scripts/standins.sh as its user runs it, where it cannot do what it was asked: whatever it started
// ends with it, or the script says what is left.

#include "tests/assistant/app/PlayingProgram.h"
#include "tests/assistant/app/RunningProcesses.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/engine/RunProgram.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class StandinsScriptTest : public ::testing::Test {
protected:
    ~StandinsScriptTest() override
    {
        // What a failing script left is ended here, so that it does not outlive the test.
        if (!ProcessesUsing(run).empty()) {
            SendToEmulator("hang-on-quit", "off");
            Standins("stop");
        }
    }

    int Standins(const char* command) const
    {
        return PlayingProgram::Standins(QUILLFERN_GUI_TEST_SOURCE_DIR, QUILLFERN_BUILD_FOLDER, command, run);
    }

    int SendToEmulator(const std::string& fault, const std::string& state) const
    {
        return RunToEnd(std::string(QUILLFERN_BUILD_FOLDER) + "/tools/standin-emulator/standin-emulator",
                        {"send", "--home", (run / "emulator").string(), "fault", fault, state});
    }

    TempFolder folder;
    const std::filesystem::path run = folder / "stand-ins";
    const bool runtimeMade = std::filesystem::create_directories(folder / "runtime");
    ScopedEnvironment useRuntime{"XDG_RUNTIME_DIR", (folder / "runtime").string()};
    // The emulator's quit tool waits a minute of its clock for an emulator that does not quit.
    ScopedEnvironment fasterStandins{"QUILLFERN_TIME_SCALE", "10"};
};

// The emulator cannot be installed once the server runs (a file stands where its install folder
// belongs): the start fails and ends the server and the writer that holds its input open.
TEST_F(StandinsScriptTest, AStartThatFailsAfterTheServerStartedEndsTheServer)
{
    std::filesystem::create_directories(run / "emulator");
    std::ofstream(run / "emulator/install") << "not a folder";

    EXPECT_NE(Standins("start"), 0);
    EXPECT_NE(ReadWhole(run / "server/output").find("ready"), std::string::npos) << "the server never started";
    EXPECT_EQ(ProcessesUsing(run), "");
}

// An emulator that does not quit is ended: stop leaves nothing running and says nothing is left.
TEST_F(StandinsScriptTest, AStopEndsAnEmulatorThatDoesNotQuit)
{
    ASSERT_EQ(Standins("start"), 0);
    ASSERT_EQ(SendToEmulator("hang-on-quit", "on"), 0);

    EXPECT_EQ(Standins("stop"), 0);
    EXPECT_EQ(ProcessesUsing(run), "");
}

} // namespace
