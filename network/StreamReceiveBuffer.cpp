#include "network/StreamReceiveBuffer.h"

#include <algorithm>

namespace Network {

StreamReceiveBuffer::StreamReceiveBuffer(std::uint32_t capacity, std::uint32_t minFree)
    : m_capacity(std::max(capacity, minFree)), m_minFree(minFree), m_data(new Tamsel::Packet(m_capacity, false))
{
}

std::uint8_t* StreamReceiveBuffer::PrepareWrite(std::uint32_t& freeBytes)
{
    if (m_data->GetFreeSpace() < m_minFree) {
        // The unread rest may be a frame larger than the default buffer; make room for it too.
        const std::uint32_t unread = m_data->GetUnreadSize();
        Tamsel::PacketPtr fresh(new Tamsel::Packet(std::max(m_capacity, unread + m_minFree), false));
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
