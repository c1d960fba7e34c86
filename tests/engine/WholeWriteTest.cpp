#include "engine/io/WholeWrite.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

using Tamsel::AppendWholeRecord;
using Tamsel::WriteWholeFile;

TEST(WholeWriteTest, ARecordStartsItsOwnLineAndTheHeaderOnlyAFreshFile)
{
    struct Case {
        const char* before; // nullptr: no file yet
        const char* record;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, "a,1\n", "H\na,1\n"},
        {"", "a,1\n", "H\na,1\n"},
        {"H\nx,9\n", "a,1\n", "H\nx,9\na,1\n"},
        // A row cut off mid-way (by an earlier program) is ended before the record.
        {"H\nx,9", "a,1\n", "H\nx,9\na,1\n"},
        {"H\r\nx,9", "a,1\r\n", "H\r\nx,9\r\na,1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        ScratchFolder scratch;
        const std::string file = scratch / "day.csv";
        if (c.before)
            scratch.Write("day.csv", c.before);
        std::string error;
        EXPECT_TRUE(AppendWholeRecord(file, "H\n", c.record, error)) << error;
        EXPECT_EQ(ScratchFolder::Read(file), c.after);
    }
}

TEST(WholeWriteTest, AFullDiskLeavesNothingOfTheRecord)
{
    ScratchFolder scratch;
    const std::string file = scratch / "day.csv";
    std::string error;
    {
        FileSizeLimit fullDisk(12);
        ASSERT_TRUE(AppendWholeRecord(file, "H\n", "a,1111\n", error)) << error;
        EXPECT_FALSE(AppendWholeRecord(file, "H\n", "b,2222\n", error));
        EXPECT_NE(error.find("cannot write " + file + ": File too large"), std::string::npos) << error;
    }
    EXPECT_EQ(ScratchFolder::Read(file), "H\na,1111\n");
    // Room again: the next record follows on a line of its own.
    ASSERT_TRUE(AppendWholeRecord(file, "H\n", "c,3333\n", error)) << error;
    EXPECT_EQ(ScratchFolder::Read(file), "H\na,1111\nc,3333\n");
}

TEST(WholeWriteTest, AMissingFolderIsAnError)
{
    ScratchFolder scratch;
    std::string error;
    EXPECT_FALSE(AppendWholeRecord(scratch / "gone/day.csv", "H\n", "a\n", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(WholeWriteTest, AFileThatDoesNotFitIsNotLeftCutOff)
{
    ScratchFolder scratch;
    const std::string file = scratch / "shot.png";
    std::string error;
    {
        FileSizeLimit fullDisk(8);
        EXPECT_FALSE(WriteWholeFile(file, "0123456789abcdef", error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(WriteWholeFile(file, "0123456789abcdef", error)) << error;
    EXPECT_EQ(ScratchFolder::Read(file), "0123456789abcdef");
}
