#pragma once

// What a test binary's main returns for RUN_ALL_TESTS's result. CTest runs a whole binary as one
// test: a run whose tests passed while some skipped themselves (GTEST_SKIP: no permission, no
// sound library) ends with the exit code that the test function makes CTest report as skipped
// (SKIP_RETURN_CODE, cmake/QuillfernTargets.cmake), so that it is not counted as passed. A run with
// a failure stays failed, whatever skipped beside it.
int TestRunExitCode(int runAllTestsResult);
