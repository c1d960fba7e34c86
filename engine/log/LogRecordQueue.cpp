#include "engine/log/LogRecordQueue.h"

#include "engine/log/ILog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tamsel {

namespace {

// Below the pool's 64 KiB class limit with room for its block header.
constexpr std::size_t kChunkBytes = 65536 - 64;
// Chunks kept over a Clear: a burst larger than this gives the rest back.
constexpr std::size_t kChunksKept = 16;

struct RecordHead {
    ILog* log;
    std::int64_t time;
    std::int32_t milliseconds;
    std::int32_t level;
    std::int32_t line;
    std::uint32_t nameSize;
    std::uint32_t fileSize;
    std::uint32_t functionSize;
    std::uint32_t messageSize;
};

constexpr std::size_t RoundUp(std::size_t bytes)
{
    return (bytes + alignof(RecordHead) - 1) & ~(alignof(RecordHead) - 1);
}

std::uint32_t SizeOf(std::string_view text)
{
    return static_cast<std::uint32_t>(text.size());
}

char* CopyText(char* to, std::string_view text)
{
    if (!text.empty())
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

} // namespace

void AssignRecord(SLogData& data, const LogRecordView& record)
{
    data.log = record.log;
    data.time = record.time;
    data.milliseconds = record.milliseconds;
    data.logName.assign(record.logName);
    data.level = record.level;
    data.message.assign(record.message);
    data.file.assign(record.file);
    data.line = record.line;
    data.function.assign(record.function);
}

LogRecordQueue::~LogRecordQueue()
{
    for (Chunk& chunk : m_chunks)
        GeneralAllocPolicy::Free(chunk.bytes);
}

char* LogRecordQueue::_Reserve(std::size_t bytes)
{
    if (!m_chunks.empty()) {
        Chunk& chunk = m_chunks[m_current];
        if (m_count == 0 && chunk.capacity - chunk.used < bytes && chunk.capacity >= bytes)
            chunk.begin = chunk.used = 0;
        if (chunk.capacity - chunk.used >= bytes) {
            char* at = chunk.bytes + chunk.used;
            chunk.used += bytes;
            return at;
        }
        const std::size_t next = (m_current + 1) % m_chunks.size();
        if (next != m_first && m_chunks[next].capacity >= bytes) {
            m_current = next;
            m_chunks[next].begin = 0;
            m_chunks[next].used = bytes;
            return m_chunks[next].bytes;
        }
    }
    // A new chunk after the current one; a record larger than a chunk gets one of its own size.
    const std::size_t capacity = std::max(kChunkBytes, bytes);
    const std::size_t position = m_chunks.empty() ? 0 : m_current + 1;
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(position),
                    Chunk{static_cast<char*>(GeneralAllocPolicy::Allocate(capacity)), capacity, 0, bytes});
    if (m_chunks.size() > 1 && m_first >= position)
        ++m_first;
    m_current = position;
    return m_chunks[position].bytes;
}

void LogRecordQueue::Append(const LogRecordView& record)
{
    const RecordHead head{record.log,           record.time,           record.milliseconds,
                          record.level,         record.line,           SizeOf(record.logName),
                          SizeOf(record.file),  SizeOf(record.function), SizeOf(record.message)};
    const std::size_t textBytes = record.logName.size() + record.file.size() + record.function.size() +
                                  record.message.size();
    char* at = _Reserve(RoundUp(sizeof(RecordHead) + textBytes));
    std::memcpy(at, &head, sizeof(head));
    at += sizeof(head);
    at = CopyText(at, record.logName);
    at = CopyText(at, record.file);
    at = CopyText(at, record.function);
    CopyText(at, record.message);
    ++m_count;
}

LogRecordView LogRecordQueue::_Read(const char* bytes, std::size_t& offset)
{
    RecordHead head;
    std::memcpy(&head, bytes, sizeof(head));
    const char* text = bytes + sizeof(head);
    auto take = [&text](std::uint32_t size) {
        std::string_view taken(text, size);
        text += size;
        return taken;
    };
    LogRecordView record;
    record.log = head.log;
    record.time = head.time;
    record.milliseconds = head.milliseconds;
    record.level = head.level;
    record.line = head.line;
    record.logName = take(head.nameSize);
    record.file = take(head.fileSize);
    record.function = take(head.functionSize);
    record.message = take(head.messageSize);
    offset += RoundUp(static_cast<std::size_t>(text - bytes));
    return record;
}

void LogRecordQueue::Clear()
{
    if (!m_chunks.empty()) {
        // The next batch starts after this one, in the chunk where it ended.
        Chunk& current = m_chunks[m_current];
        current.begin = current.used;
        if (m_chunks.size() > kChunksKept || current.capacity != kChunkBytes) {
            Vector<Chunk> kept;
            kept.push_back(current);
            for (std::size_t c = 0; c < m_chunks.size(); ++c) {
                if (c != m_current && kept.size() < kChunksKept && m_chunks[c].capacity == kChunkBytes)
                    kept.push_back(m_chunks[c]);
                else if (c != m_current)
                    GeneralAllocPolicy::Free(m_chunks[c].bytes);
            }
            m_chunks.swap(kept);
            m_current = 0;
        }
    }
    m_first = m_current;
    m_count = 0;
}

void LogRecordQueue::Swap(LogRecordQueue& other) noexcept
{
    m_chunks.swap(other.m_chunks);
    std::swap(m_first, other.m_first);
    std::swap(m_current, other.m_current);
    std::swap(m_count, other.m_count);
}

} // namespace Tamsel
