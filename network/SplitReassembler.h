#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"

#include <cstdint>

namespace Network {

// Puts split packets together again, one record per split index. Pieces are copied out of the
// receive buffer, so a record never pins it. A peer cannot make a session hold more than a
// bounded number of records and bytes: a series must start at piece 0 and come in order, its
// total must be between 2 and kMaxPieces, and records idle for kIdleMs are dropped.
class SplitReassembler {
public:
    static constexpr std::int32_t kMaxPieces = 1024;
    static constexpr std::size_t kMaxOpenRecords = 16;
    static constexpr std::uint64_t kMaxBufferedBytes = 32ull << 20;
    static constexpr std::uint64_t kIdleMs = 60000;

    enum class EResult { ePending, eComplete, eWrong };

    // One piece; on eComplete, completed holds the whole packet (read position at its start).
    EResult Add(std::int32_t index, std::int16_t total, std::int16_t number, const std::uint8_t* bytes,
                std::uint32_t size, Tamsel::PacketPtr& completed);

    std::size_t GetOpenRecordCount() const { return m_records.size(); }
    std::uint64_t GetBufferedBytes() const { return m_bufferedBytes; }

private:
    struct SAutoSplitLarge {
        std::int16_t total = 0;
        std::int16_t received = 0;
        Tamsel::PacketPtr assembled;
        std::uint64_t lastPieceMs = 0;
    };

    bool _Open(std::int32_t index, std::int16_t total, std::int16_t number, std::uint32_t size, std::uint64_t now);
    void _Drop(std::int32_t index);
    void _DropIdle(std::uint64_t now);

    Tamsel::Map<std::int32_t, SAutoSplitLarge> m_records;
    std::uint64_t m_bufferedBytes = 0;
};

} // namespace Network
