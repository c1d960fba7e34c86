// scripts/standins.sh as its user runs it, where it cannot do what it was asked: whatever it started
// ends with it, or the script says what is left.

#include "tests/assistant/app/PlayingProgram.h"
#include "tests/assistant/app/RunningProcesses.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/engine/RunProgram.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/system/Process.h"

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

// A process of the test's own, under the name given (its command line's first word), ended with
// the test.
class Bystander {
public:
    Bystander(const std::filesystem::path& name, const std::string& arguments)
    {
        EXPECT_TRUE(process.Launch(Tamsel::Process::QuoteArgument(name.c_str()), arguments.c_str(), ""));
    }
    ~Bystander()
    {
        if (process.IsRunning())
            process.Kill();
    }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    pid_t Pid() const { return process.GetPid(); }
    bool Running() { return process.IsRunning(); }
    std::string StartTime() const { return std::to_string(StartTicks()); }
    // A start time that is not this process's: that of one that ran under its PID before.
    std::string EarlierStartTime() const { return std::to_string(StartTicks() - 1); }

private:
    std::uint64_t StartTicks() const { return Tamsel::Process::StartTimeOf(Pid()).value_or(1); }

    Tamsel::Process process;
};

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

// The stand-ins of a run ended long ago, and the system gave the PIDs recorded for them to other
// processes since: one that names the emulator's folder on its command line, one that runs what
// the server's input writer runs, and one that started where the server's record says it started.
// Stop signals none of them, names each, and has nothing of its own left running.
TEST_F(StandinsScriptTest, AStopLeavesAloneTheProcessesThatHoldTheRecordedPidsNow)
{
    const std::filesystem::path emulator = run / "emulator";
    const std::filesystem::path server = run / "server";
    // The emulator's tools keep their registry values in the home's registry, as the script has them.
    std::filesystem::create_directories(run / "home");
    const ScopedEnvironment inHome("QUILLFERN_HOME", (run / "home").string());
    ASSERT_EQ(RunToEnd(std::string(QUILLFERN_BUILD_FOLDER) + "/tools/standin-emulator/standin-emulator",
                       {"install", "--home", emulator.string(), "--scenario",
                        std::string(QUILLFERN_GUI_TEST_SOURCE_DIR) + "/tools/standin-emulator/scenarios/startup.json"}),
              0);
    std::filesystem::create_directories(server);
    std::filesystem::create_symlink("/bin/sleep", emulator / "bystander");
    Bystander likeTheEmulator(emulator / "bystander", "600");
    Bystander likeTheWriter("sleep", "infinity");
    Bystander elsewhere("sleep", "600");

    WriteFile(emulator / "input.log", "started " + std::to_string(likeTheEmulator.Pid()) + " 860x732 start-time " +
                                          likeTheEmulator.EarlierStartTime() + "\n");
    WriteFile(server / "input.pid", std::to_string(likeTheWriter.Pid()) + "\n");
    WriteFile(server / "input.pid.start-time", likeTheWriter.EarlierStartTime() + "\n");
    WriteFile(server / "pid", std::to_string(elsewhere.Pid()) + "\n");
    WriteFile(server / "pid.start-time", elsewhere.StartTime() + "\n");

    const std::filesystem::path said = folder / "stop-said.txt";
    EXPECT_EQ(RunToEnd("/bin/sh", {"-c", "exec \"$0\" stop \"$1\" 2>\"$2\"",
                                   std::string(QUILLFERN_GUI_TEST_SOURCE_DIR) + "/scripts/standins.sh", run.string(),
                                   said.string()}),
              0)
        << ReadWhole(said);
    for (Bystander* bystander : {&likeTheEmulator, &likeTheWriter, &elsewhere}) {
        EXPECT_TRUE(bystander->Running()) << "stop ended PID " << bystander->Pid();
        EXPECT_NE(ReadWhole(said).find("PID " + std::to_string(bystander->Pid()) + ","), std::string::npos)
            << ReadWhole(said);
    }
}

// An emulator started in the folder before the last one, and left running when that one took its
// commands over, is out of any quit's reach: stop ends it too.
TEST_F(StandinsScriptTest, AStopEndsEveryEmulatorStartedInTheFolderThatStillRuns)
{
    ASSERT_EQ(Standins("start"), 0);
    const std::filesystem::path emulator = run / "emulator";
    std::filesystem::create_symlink("/bin/sleep", emulator / "orphan");
    Bystander orphan(emulator / "orphan", "600");
    const std::string log = ReadWhole(emulator / "input.log");
    WriteFile(emulator / "input.log",
              "started " + std::to_string(orphan.Pid()) + " 800x666 start-time " + orphan.StartTime() + "\n" + log);

    EXPECT_EQ(Standins("stop"), 0);
    EXPECT_FALSE(orphan.Running());
    EXPECT_EQ(ProcessesUsing(run), "");
}

} // namespace
