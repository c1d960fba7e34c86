#pragma once

#include <cstdint>
#include <optional>

class Robot;

// One reading of the loot panel that the search and the battle show for the opponent's base. A
// figure whose text does not start with a number is none, never 0: a misread must not pass for a
// poor base. A base without dark elixir has no line for it (its trophies stand there): its dark
// elixir is 0.
struct SLootReading {
    std::optional<std::int32_t> gold = 0;
    std::optional<std::int32_t> elixir = 0;
    std::optional<std::int32_t> darkElixir = 0;

    bool AllRead() const { return gold && elixir && darkElixir; }
    bool operator==(const SLootReading&) const = default;
};

SLootReading ReadLootPanel(Robot& robot);
