#pragma once

#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <iostream>

// A whole-program run that failed keeps its folder (the program's home and log, the emulator's and
// the server's logs, the record of the machine's stalls) and says where on standard error, which
// CTest shows for a failed test: what went wrong can still be read there after the run.
inline void KeepFolderOfFailedRun(TempFolder& folder)
{
    if (!::testing::Test::HasFailure())
        return;
    folder.Keep();
    std::cerr << "The failed run's folder is kept: " << folder.Path().string() << std::endl;
}
