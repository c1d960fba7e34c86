#include "network/StreamReceiveBuffer.h"

#include <algorithm>
#include <limits>

namespace Network {

StreamReceiveBuffer::StreamReceiveBuffer(std::uint32_t capacity, std::uint32_t minFree)
    : m_capacity(std::max(capacity, minFree)), m_minFree(minFree),
      m_data(new Tamsel::Packet(m_capacity, Tamsel::Packet::Unfilled{})), m_usualCapacity(m_data->GetCapacity())
{
}

bool StreamReceiveBuffer::_MayReuse(std::int32_t engineReferences) const
{
    // The count is read with acquire: a view released on another thread has finished with its
    // bytes before they are overwritten here.
    return m_data.UseCount() <= 1 + engineReferences && m_data->GetCapacity() <= m_usualCapacity &&
           std::uint64_t{m_data->GetUnreadSize()} + m_minFree <= m_data->GetCapacity();
}

std::uint8_t* StreamReceiveBuffer::PrepareWrite(std::uint32_t& freeBytes, std::int32_t engineReferences)
{
    if (m_data->GetFreeSpace() < m_minFree) {
        if (_MayReuse(engineReferences)) {
            m_data->Compact();
        } else {
            const std::uint32_t unread = m_data->GetUnreadSize();
            // Room for the whole message when its size is known (and the usual room after it);
            // else twice the rest, so that a growing rest moves only a few times.
            const std::uint64_t wanted =
                m_expected > unread
                    ? std::max<std::uint64_t>(m_capacity, m_expected + m_minFree)
                    : std::max<std::uint64_t>({m_capacity, std::uint64_t{unread} + m_minFree, 2 * std::uint64_t{unread}});
            const auto capacity = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(wanted, std::numeric_limits<std::uint32_t>::max()));
            Tamsel::PacketPtr fresh(new Tamsel::Packet(capacity, Tamsel::Packet::Unfilled{}));
            fresh->writeInto(m_data->GetReadPtr(), unread);
            m_data = fresh;
        }
    }
    freeBytes = m_data->GetFreeSpace();
    return m_data->GetWritePtr();
}

void StreamReceiveBuffer::CommitWrite(std::uint32_t n)
{
    m_data->CommitWrite(n);
}

} // namespace Network
