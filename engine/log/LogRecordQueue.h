#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tamsel {

class ILog;
struct SLogData;

// One record as the logging thread hands it over; the texts are only borrowed.
struct LogRecordView {
    ILog* log = nullptr;
    std::int64_t time = 0;
    std::int32_t milliseconds = 0;
    std::string_view logName;
    std::int32_t level = 0;
    std::string_view file;
    std::int32_t line = 0;
    std::string_view function;
    std::string_view message;
};

// Copies the record into the log's record form (whose strings keep their room when reused).
void AssignRecord(SLogData& data, const LogRecordView& record);

// The records waiting for the log thread, in the order they were appended, each copied into one
// run of bytes of a chunk. Chunks are kept when the queue is cleared, so a logging thread copies
// its record without an allocation of its own once the queue has seen a batch of that size, and a
// record never moves once it is in. The chunks form a ring and a new batch starts where the last
// one ended: a logging thread writes memory that the log thread has not just read, so the two do
// not pass the same cache lines back and forth at every batch.
class LogRecordQueue {
public:
    LogRecordQueue() = default;
    ~LogRecordQueue();
    LogRecordQueue(const LogRecordQueue&) = delete;
    LogRecordQueue& operator=(const LogRecordQueue&) = delete;

    void Append(const LogRecordView& record);
    bool Empty() const { return m_count == 0; }
    std::size_t Size() const { return m_count; }
    // Forgets the records; keeps a few chunks for the next batch.
    void Clear();
    void Swap(LogRecordQueue& other) noexcept;

    // Calls visit(const LogRecordView&) for each record in order.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        if (m_count == 0)
            return;
        for (std::size_t c = m_first;; c = (c + 1) % m_chunks.size()) {
            const Chunk& chunk = m_chunks[c];
            for (std::size_t at = chunk.begin; at < chunk.used;)
                visit(_Read(chunk.bytes + at, at));
            if (c == m_current)
                return;
        }
    }

private:
    // The records of the batch lie from begin to used.
    struct Chunk {
        char* bytes;
        std::size_t capacity;
        std::size_t begin;
        std::size_t used;
    };

    // The record starting at bytes; moves the offset past it.
    static LogRecordView _Read(const char* bytes, std::size_t& offset);
    char* _Reserve(std::size_t bytes);

    Vector<Chunk> m_chunks;
    // The batch runs from the chunk m_first, round the ring, to the chunk m_current.
    std::size_t m_first = 0;
    std::size_t m_current = 0;
    std::size_t m_count = 0;
};

} // namespace Tamsel
