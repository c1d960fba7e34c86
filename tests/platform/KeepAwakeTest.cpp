#include "platform/power/KeepAwake.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(KeepAwake, WithoutALoginManagerTheRequestIsRefusedAndLoggedWithItsCause)
{
    TempFolder folder;
    ScopedEnvironment noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string());
    Tamsel::ScopedLogCapture log;

    EXPECT_FALSE(SetThreadExecutionState(ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED));
    ASSERT_EQ(log.Count(), 1u);
    const Tamsel::SCapturedLogLine line = log.Lines().front();
    EXPECT_EQ(line.level, Tamsel::LOG_LEVEL_WARNING);
    EXPECT_EQ(line.message.rfind("Can not keep the system awake: ", 0), 0u) << line.message;
    EXPECT_GT(line.message.size(), std::string("Can not keep the system awake: ").size());

    // Giving back what was never granted, and a request that asks for nothing lasting, need nothing.
    EXPECT_TRUE(SetThreadExecutionState(ES_CONTINUOUS));
    EXPECT_TRUE(SetThreadExecutionState(ES_SYSTEM_REQUIRED));
    EXPECT_EQ(log.Count(), 1u);
}
