// main of every test binary that has none of its own: GoogleTest's, with a run that skipped tests
// told apart from one that passed them all.

#include "tests/common/SkippedTests.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return TestRunExitCode(RUN_ALL_TESTS());
}
