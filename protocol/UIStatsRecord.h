#pragma once

#include "engine/packet/Packet.h"

#include <cstdint>

// The statistics the robot shows on the main window's overview page, as StatsUpdated carries them.
// A new record has every field 0.
struct UIStatsRecord {
    // Bytes on the wire, after the message id.
    static constexpr std::uint32_t kWireSize = 152;

    std::int32_t searchCount = 0;
    std::int32_t combatCount = 0;
    std::int32_t abnormalCount = 0;
    std::int64_t lootGold = 0;
    std::int64_t lootElixir = 0;
    std::int64_t lootDarkElixir = 0;
    std::int64_t availableGold = 0;
    std::int64_t availableElixir = 0;
    std::int64_t availableDarkElixir = 0;
    std::int32_t runMinutes = 0; // run time in whole minutes
    std::int64_t wallGold = 0;
    std::int64_t wallElixir = 0;
    std::int64_t buildingGold = 0;
    std::int64_t buildingElixir = 0;
    std::int64_t buildingDarkElixir = 0;
    std::int64_t netGold = 0;
    std::int64_t netElixir = 0;
    std::int64_t netDarkElixir = 0;
    std::int32_t freeBuilders = 0;
    std::int32_t townHallLevel = 0; // -1 unknown
    std::int32_t trophies = 0;
    std::int32_t gold = 0;
    std::int32_t elixir = 0;
    std::int32_t darkElixir = 0;

    bool operator==(const UIStatsRecord&) const = default;

    // Calls the visitor with every field in wire order.
    template <class Record, class Visitor>
    static void VisitFields(Record& record, Visitor&& visit)
    {
        visit(record.searchCount);
        visit(record.combatCount);
        visit(record.abnormalCount);
        visit(record.lootGold);
        visit(record.lootElixir);
        visit(record.lootDarkElixir);
        visit(record.availableGold);
        visit(record.availableElixir);
        visit(record.availableDarkElixir);
        visit(record.runMinutes);
        visit(record.wallGold);
        visit(record.wallElixir);
        visit(record.buildingGold);
        visit(record.buildingElixir);
        visit(record.buildingDarkElixir);
        visit(record.netGold);
        visit(record.netElixir);
        visit(record.netDarkElixir);
        visit(record.freeBuilders);
        visit(record.townHallLevel);
        visit(record.trophies);
        visit(record.gold);
        visit(record.elixir);
        visit(record.darkElixir);
    }
};

Tamsel::Packet& operator<<(Tamsel::Packet& packet, const UIStatsRecord& record);
// A record cut short throws the packet's RangeException.
Tamsel::Packet& operator>>(Tamsel::Packet& packet, UIStatsRecord& record);
