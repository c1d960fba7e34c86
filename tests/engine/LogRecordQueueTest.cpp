#include "engine/log/LogRecordQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tamsel;

namespace {

struct StoredRecord {
    std::string logName, file, function, message;
    std::int32_t level, line, milliseconds;
    std::int64_t time;
    bool operator==(const StoredRecord&) const = default;
};

LogRecordView ViewOf(const StoredRecord& record)
{
    return LogRecordView{nullptr,       record.time, record.milliseconds, record.logName, record.level,
                         record.file,   record.line, record.function,     record.message};
}

std::vector<StoredRecord> Contents(const LogRecordQueue& queue)
{
    std::vector<StoredRecord> seen;
    queue.ForEach([&seen](const LogRecordView& record) {
        seen.push_back(StoredRecord{std::string(record.logName), std::string(record.file), std::string(record.function),
                                    std::string(record.message), record.level, record.line, record.milliseconds,
                                    record.time});
    });
    return seen;
}

} // namespace

// Records of every size, empty texts and one larger than a chunk among them, come out whole and in
// order, also after the queue was cleared and swapped, which keeps its memory.
TEST(LogRecordQueue, RecordsComeOutWholeAndInOrderAcrossChunks)
{
    std::vector<StoredRecord> records;
    for (int i = 0; i < 3000; ++i) {
        records.push_back(StoredRecord{"Logic", "src/f" + std::to_string(i) + ".cpp", i % 7 ? "A::B" : "",
                                       std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26)),
                                       256 * (1 + i % 5), i, i % 1000, 1'700'000'000 + i});
        if (i == 1500)
            records.push_back(StoredRecord{"", "", "", std::string(200000, 'x'), 512, 0, 0, 0});
    }
    LogRecordQueue queue, other;
    for (int round = 0; round < 2; ++round) {
        for (const StoredRecord& record : records)
            queue.Append(ViewOf(record));
        EXPECT_EQ(queue.Size(), records.size());
        queue.Swap(other);
        EXPECT_TRUE(queue.Empty());
        EXPECT_EQ(Contents(other), records);
        other.Clear();
        EXPECT_TRUE(other.Empty());
        EXPECT_TRUE(Contents(other).empty());
    }
}

// A batch starts where the previous one ended and goes round the ring of chunks; batches of every
// size, one after another in one queue, each come out exactly.
TEST(LogRecordQueue, BatchesFollowEachOtherRoundTheChunks)
{
    LogRecordQueue queue;
    int serial = 0;
    for (std::size_t batch : {1u, 700u, 3u, 2000u, 50u, 1u, 1200u, 900u}) {
        std::vector<StoredRecord> records;
        for (std::size_t i = 0; i < batch; ++i, ++serial)
            records.push_back(StoredRecord{"Network", "n.cpp", "R::Run",
                                           std::string(static_cast<std::size_t>(serial % 400), 'm'), 256, serial,
                                           serial % 1000, serial});
        for (const StoredRecord& record : records)
            queue.Append(ViewOf(record));
        ASSERT_EQ(Contents(queue), records) << "batch of " << batch;
        queue.Clear();
    }
}
