#include "tests/common/SkippedTests.h"

#include <gtest/gtest.h>

int TestRunExitCode(int runAllTestsResult)
{
    if (runAllTestsResult == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return QUILLFERN_SKIPPED_TESTS_EXIT_CODE;
    return runAllTestsResult;
}
