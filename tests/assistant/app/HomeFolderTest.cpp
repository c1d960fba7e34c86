#include "assistant/app/HomeFolder.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

TEST(HomeFolder, TheExecutablesFolderUnlessTheEnvironmentNamesOne)
{
    const std::filesystem::path program = "/opt/quillfern/bin/quillfern";
    const std::filesystem::path start = "/home/player/work";
    const struct {
        const char* configured;
        const char* home;
    } cases[] = {
        {nullptr, "/opt/quillfern/bin"}, {"", "/opt/quillfern/bin"}, {"/srv/quillfern", "/srv/quillfern"},
        {"demo", "/home/player/work/demo"}, {"../demo/./home/", "/home/player/demo/home/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveHomeFolder(c.configured, program, start), std::filesystem::path(c.home))
            << (c.configured ? c.configured : "(unset)");
}

// The registry file follows the variable: a relative one would point elsewhere once the program
// has changed into its home.
TEST(HomeFolder, EnteringItLeavesTheVariableAbsolute)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "start/home");
    GuiTest::ScopedWorkingDirectory startIn(folder / "start");
    ScopedEnvironment relative("QUILLFERN_HOME", "home");
    std::string error;
    const auto home = EnterHomeFolder("/unused/quillfern", error);
    ASSERT_TRUE(home) << error;
    EXPECT_EQ(std::filesystem::current_path(), folder / "start/home");
    EXPECT_EQ(std::string(std::getenv("QUILLFERN_HOME")), (folder / "start/home").string());

    ScopedEnvironment missing("QUILLFERN_HOME", (folder / "nowhere").string());
    EXPECT_FALSE(EnterHomeFolder("/unused/quillfern", error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}
