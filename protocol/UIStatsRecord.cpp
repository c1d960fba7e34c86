#include "protocol/UIStatsRecord.h"

Tamsel::Packet& operator<<(Tamsel::Packet& packet, const UIStatsRecord& record)
{
    UIStatsRecord::VisitFields(record, [&packet](auto field) { packet << field; });
    return packet;
}

Tamsel::Packet& operator>>(Tamsel::Packet& packet, UIStatsRecord& record)
{
    // Checked as a whole first, so that a short record leaves the output untouched.
    if (packet.GetUnreadSize() < UIStatsRecord::kWireSize)
        packet.Skip(UIStatsRecord::kWireSize);
    UIStatsRecord::VisitFields(record, [&packet](auto& field) { packet >> field; });
    return packet;
}
