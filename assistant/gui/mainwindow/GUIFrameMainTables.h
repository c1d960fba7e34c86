#pragma once

#include <cstdint>
#include <span>

// The fixed contents that the main window's constructor puts into its controls and tables. Texts
// are the English ones, looked up in the translation catalogue where they are shown.
namespace GUIFrameMainTables {

// The text colour of a log row, by the name of its level.
struct SLevelColour {
    std::int32_t level;
    const char* name;
    unsigned char red, green, blue;
};
std::span<const SLevelColour> LevelColours();

// Item lists of the Training page's troop and spell choices; an item's position is its index.
std::span<const char* const> BarracksTroops();
std::span<const char* const> DarkBarracksTroops();
std::span<const char* const> Spells();
std::span<const char* const> DarkSpells();

// The names of the server's operation codes; codes without a row have none.
struct SOperationName {
    int code;
    const char* name;
};
std::span<const SOperationName> OperationNames();

// A column of free text has a fixed width; one given its widest cell is as wide as its title or
// that cell, whichever is wider, in the list's font.
struct SListColumn {
    const char* header;
    int width;
    const char* widestCell = nullptr;
};
std::span<const SListColumn> LogColumns();
std::span<const SListColumn> ActivityColumns();

// The donate rules' columns, in order; the model column is the number the donate model answers
// to for that column.
struct SDonateColumn {
    const char* header;
    unsigned int modelColumn;
    bool toggle; // a check box the player clicks; else an inert text
};
std::span<const SDonateColumn> DonateColumns();

} // namespace GUIFrameMainTables
