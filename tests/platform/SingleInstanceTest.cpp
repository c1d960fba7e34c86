#include "platform/instance/SingleInstance.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using Platform::SingleInstanceLock;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Whether a separate process could take the lock now (its attempt ends with it).
    static bool OtherProcessAcquires(const std::string& name)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            std::string error;
            ::_exit(SingleInstanceLock::Acquire(name, error) ? 0 : 1);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    TempFolder runtime;
    ScopedEnvironment useRuntime{"XDG_RUNTIME_DIR", runtime.Path().string()};
};

TEST_F(SingleInstanceTest, ASecondInstanceIsRefusedAndTheFirstKeepsItsLock)
{
    std::string error;
    const auto first = SingleInstanceLock::Acquire("Quillfern", error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->Path(), (runtime / "Quillfern").string());

    // Refused in this process and in another alike; a refusal is not an error.
    error = "stale";
    EXPECT_FALSE(SingleInstanceLock::Acquire("Quillfern", error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(OtherProcessAcquires("Quillfern"));
    // The refusals took nothing away from the first.
    EXPECT_FALSE(OtherProcessAcquires("Quillfern"));
    EXPECT_TRUE(OtherProcessAcquires("OtherProgram"));
}

TEST_F(SingleInstanceTest, TheLockEndsWithItsHolder)
{
    std::string error;
    {
        const auto first = SingleInstanceLock::Acquire("Quillfern", error);
        ASSERT_TRUE(first);
    }
    EXPECT_TRUE(SingleInstanceLock::Acquire("Quillfern", error));

    // A holder that dies (here: a process that ends without letting go) leaves no lock behind.
    const pid_t holder = ::fork();
    if (holder == 0) {
        std::string childError;
        auto lock = SingleInstanceLock::Acquire("Crashed", childError).release();
        ::_exit(lock ? 0 : 1);
    }
    int status = -1;
    ::waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SingleInstanceLock::Acquire("Crashed", error));
}

// A start refused by an instance that is ending is told so; the next holder, once that one went,
// is a running one again.
TEST_F(SingleInstanceTest, ARefusedStartTellsAnEndingHolderFromARunningOne)
{
    std::string error;
    auto holder = SingleInstanceLock::Holder::eEnding;
    {
        const auto first = SingleInstanceLock::Acquire("Quillfern", error);
        ASSERT_TRUE(first) << error;
        EXPECT_FALSE(SingleInstanceLock::Acquire("Quillfern", error, &holder));
        EXPECT_EQ(holder, SingleInstanceLock::Holder::eRunning);
        first->MarkEnding();
        EXPECT_FALSE(SingleInstanceLock::Acquire("Quillfern", error, &holder));
        EXPECT_EQ(holder, SingleInstanceLock::Holder::eEnding);
    }
    const auto next = SingleInstanceLock::Acquire("Quillfern", error);
    ASSERT_TRUE(next) << error;
    EXPECT_FALSE(SingleInstanceLock::Acquire("Quillfern", error, &holder));
    EXPECT_EQ(holder, SingleInstanceLock::Holder::eRunning);
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockIsAnError)
{
    std::ofstream(runtime / "not-a-folder") << "x";
    ScopedEnvironment broken("XDG_RUNTIME_DIR", (runtime / "not-a-folder").string());
    std::string error;
    EXPECT_FALSE(SingleInstanceLock::Acquire("Quillfern", error));
    EXPECT_NE(error.find("not-a-folder/Quillfern"), std::string::npos) << error;
}

} // namespace
