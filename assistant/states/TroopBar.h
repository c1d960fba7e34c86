#pragma once

#include "engine/core/STLAllocator.h"

#include <array>
#include <cstdint>

// The cards the troop bar of a battle may show, in the order they are looked for. A kind is
// known everywhere (drop policies, counts, drop schemes) by its troop name, the icon's name
// without "combat_icon_".
struct STroopIcon {
    const char* icon;
    const char* secondIcon; // tried when the first does not show; null for none
    const char* name;
    std::int32_t troopIndex; // in the drop setting's list of troops; -1 for heroes and the castle
    bool countShown;         // the card has a count above it
};

inline constexpr std::array<STroopIcon, 21> kTroopIcons = {{
    {"combat_icon_barbarian", nullptr, "barbarian", 0, true},
    {"combat_icon_archer", nullptr, "archer", 1, true},
    {"combat_icon_giant", nullptr, "giant", 2, true},
    {"combat_icon_goblin", nullptr, "goblin", 3, true},
    {"combat_icon_wallbreaker", nullptr, "wallbreaker", 4, true},
    {"combat_icon_balloon", nullptr, "balloon", 5, true},
    {"combat_icon_wizard", nullptr, "wizard", 6, true},
    {"combat_icon_healer", nullptr, "healer", 7, true},
    {"combat_icon_dragon", nullptr, "dragon", 8, true},
    {"combat_icon_PEKKA", nullptr, "PEKKA", 9, true},
    {"combat_icon_minion", "combat_icon_minion_big", "minion", 10, true},
    {"combat_icon_hogrider", nullptr, "hogrider", 11, true},
    {"combat_icon_valkyrie", nullptr, "valkyrie", 12, true},
    {"combat_icon_golem", nullptr, "golem", 13, true},
    {"combat_icon_witch", nullptr, "witch", 14, true},
    {"combat_icon_lavahound", nullptr, "lavahound", 15, true},
    {"combat_icon_bk", nullptr, "bk", -1, false},
    {"combat_icon_bk_large", nullptr, "bk_large", -1, false},
    {"combat_icon_aq", nullptr, "aq", -1, false},
    {"combat_icon_aq_large", nullptr, "aq_large", -1, false},
    {"combat_icon_castle", nullptr, "castle", -1, false},
}};

// The heroes' small cards, the ones a drop takes: once down, a hero is on the field and leaves the
// bar's list for the batch.
inline bool IsHeroToDrop(const Tamsel::String& name)
{
    return name == "bk" || name == "aq";
}

// The count of a card as read above it ("x12"): the first character is the "x" and is dropped,
// the rest read as a whole number, without its sign, modulo `modulus`. 0 when there is no number.
std::int32_t TroopCountFromText(const Tamsel::String& text, std::int32_t modulus);
