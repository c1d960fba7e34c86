#pragma once

#include <cstdint>

namespace Network {

// Process-wide packet limits, set by the start-up before any session exists and read without a
// lock afterwards.

// The largest frame payload a session accepts, and the largest packet (header included) that
// SendMsgPacket sends as one frame.
extern std::uint32_t MaxPacketSize;
// The receive buffer an engine allocates for stream reads: room for eight frames of the largest size.
extern std::uint32_t ReadBufferSize;
// The out-queue high-water mark a new session starts with.
extern std::uint32_t DefaultOutMsgHighWaterMark;

// Sets MaxPacketSize and ReadBufferSize to 8 times it (or to it when that overflows).
void SetMaxPacketSize(std::uint32_t size);
// Never below 8 times MaxPacketSize.
void SetReadBufferSize(std::uint32_t size);
void SetDefaultOutMsgHighWaterMark(std::uint32_t count);
std::uint32_t GetMaxPacketSize();

// The bytes of a split piece's frame around the piece itself: 6 of frame header, 8 of split header.
constexpr std::uint32_t kSplitPieceOverhead = 14;
// A piece carries at most MaxPacketSize - 78 bytes, so its frame stays 64 bytes below the limit.
constexpr std::uint32_t kSplitChunkReserve = 78;

} // namespace Network
