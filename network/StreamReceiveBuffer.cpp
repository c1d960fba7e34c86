#include "network/StreamReceiveBuffer.h"

#include <algorithm>
#include <limits>

namespace Network {

StreamReceiveBuffer::StreamReceiveBuffer(std::uint32_t capacity, std::uint32_t minFree)
    : m_capacity(std::max(capacity, minFree)), m_minFree(minFree),
      m_data(new Tamsel::Packet(m_capacity, Tamsel::Packet::Unfilled{}))
{
}

std::uint8_t* StreamReceiveBuffer::PrepareWrite(std::uint32_t& freeBytes)
{
    if (m_data->GetFreeSpace() < m_minFree) {
        const std::uint32_t unread = m_data->GetUnreadSize();
        const std::uint64_t wanted = std::max<std::uint64_t>({m_capacity, std::uint64_t{unread} + m_minFree,
                                                              2 * std::uint64_t{unread}});
        const auto capacity =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, std::numeric_limits<std::uint32_t>::max()));
        Tamsel::PacketPtr fresh(new Tamsel::Packet(capacity, Tamsel::Packet::Unfilled{}));
        fresh->writeInto(m_data->GetReadPtr(), unread);
        m_data = fresh;
    }
    freeBytes = m_data->GetFreeSpace();
    return m_data->GetWritePtr();
}

void StreamReceiveBuffer::CommitWrite(std::uint32_t n)
{
    m_data->CommitWrite(n);
}

} // namespace Network
