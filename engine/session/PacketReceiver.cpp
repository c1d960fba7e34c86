#include "engine/session/PacketReceiver.h"

#include "engine/session/CrashLine.h"
#include "protocol/FrameHeader.h"

#include <utility>

namespace Tamsel {

PacketReceiver::PacketReceiver() : m_front(&m_queueOne), m_back(&m_queueTwo) {}

void PacketReceiver::OnRecvPacket(PacketPtr& packet, bool skipHeader)
{
    if (!packet)
        return;
    try {
        if (skipHeader)
            packet->Skip(Network::FrameHeader::Size);
        ScopedLock lock(m_mutex);
        m_back->Push(packet);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

std::size_t PacketReceiver::GetWaitingCount()
{
    ScopedLock lock(m_mutex);
    return m_front->Size() + m_back->Size();
}

bool PacketReceiver::OnUpdate(std::int32_t elapsedMs)
{
    try {
        DelayTaskUpdatable::OnUpdate(elapsedMs);
        std::int32_t handled = 0;
        _HandleFront(handled);
        if (m_front->Size() > 0)
            return true;
        bool swapped = false;
        {
            ScopedLock lock(m_mutex);
            if (m_back->Size() > 0) {
                std::swap(m_front, m_back);
                swapped = true;
            }
        }
        if (swapped && handled < kMaxPerUpdate)
            _HandleFront(handled);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

void PacketReceiver::_HandleFront(std::int32_t& handled)
{
    PacketPtr packet;
    while (handled < kMaxPerUpdate && m_front->Pop(packet)) {
        ++handled;
        HandleInComingMsg(packet);
        packet.Release();
    }
}

} // namespace Tamsel
