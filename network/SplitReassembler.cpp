#include "network/SplitReassembler.h"

#include "engine/core/Clock.h"
#include "network/NetworkLog.h"

namespace Network {

SplitReassembler::EResult SplitReassembler::Add(std::int32_t index, std::int16_t total, std::int16_t number,
                                                const std::uint8_t* bytes, std::uint32_t size,
                                                Tamsel::PacketPtr& completed)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "(" << number + 1 << " of " << total << ") for packet index " << index << " ");
    const std::uint64_t now = Tamsel::MonotonicMilliseconds();
    _DropIdle(now);

    auto found = m_records.find(index);
    if (found == m_records.end()) {
        if (!_Open(index, total, number, size, now))
            return EResult::eWrong;
        found = m_records.find(index);
    } else if (found->second.total != total || found->second.received != number
               || m_bufferedBytes + size > kMaxBufferedBytes) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Wrong split!");
        _Drop(index);
        return EResult::eWrong;
    }

    SAutoSplitLarge& record = found->second;
    if (!record.assembled->writeInto(bytes, size)) {
        _Drop(index);
        return EResult::eWrong;
    }
    m_bufferedBytes += size;
    record.lastPieceMs = now;
    if (++record.received < record.total) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Receive one split");
        return EResult::ePending;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Receive the last split");
    completed = record.assembled;
    _Drop(index);
    return EResult::eComplete;
}

bool SplitReassembler::_Open(std::int32_t index, std::int16_t total, std::int16_t number, std::uint32_t size,
                             std::uint64_t now)
{
    if (number != 0 || total < 2 || total > kMaxPieces) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Wrong split!");
        return false;
    }
    if (m_records.size() >= kMaxOpenRecords || m_bufferedBytes + size > kMaxBufferedBytes) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "Too many split packets open, refusing index " << index);
        return false;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Mem_New SAutoSplitLarge");
    SAutoSplitLarge& record = m_records[index];
    record.total = total;
    record.assembled = Tamsel::PacketPtr(new Tamsel::Packet(size, true));
    record.lastPieceMs = now;
    return true;
}

void SplitReassembler::_Drop(std::int32_t index)
{
    const auto found = m_records.find(index);
    if (found == m_records.end())
        return;
    m_bufferedBytes -= found->second.assembled->GetSize();
    m_records.erase(found);
}

void SplitReassembler::_DropIdle(std::uint64_t now)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (now - it->second.lastPieceMs < kIdleMs) {
            ++it;
            continue;
        }
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "Dropping split packet " << it->first << " after "
                                                                  << it->second.received << " of "
                                                                  << it->second.total << " pieces");
        m_bufferedBytes -= it->second.assembled->GetSize();
        it = m_records.erase(it);
    }
}

} // namespace Network
