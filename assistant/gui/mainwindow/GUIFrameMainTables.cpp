#include "assistant/gui/mainwindow/GUIFrameMainTables.h"

#include "engine/log/LogLevel.h"

namespace GUIFrameMainTables {

namespace {

constexpr SLevelColour kLevelColours[] = {
    {Tamsel::LOG_LEVEL_DEBUG, "Debug", 192, 192, 192},  {Tamsel::LOG_LEVEL_INFO, "Info", 0, 224, 0},
    {Tamsel::LOG_LEVEL_WARNING, "Warn", 0, 255, 255},   {Tamsel::LOG_LEVEL_ERROR, "Error", 255, 255, 0},
    {Tamsel::LOG_LEVEL_FATAL, "Fatal", 255, 0, 0},
};

constexpr const char* kBarracksTroops[] = {"None",   "Barbarian", "Archer", "Giant",  "Goblin", "Wall Breaker",
                                           "Balloon", "Wizard",    "Healer", "Dragon", "PEKKA"};
constexpr const char* kDarkBarracksTroops[] = {"None", "Minion", "Hog Rider", "Valkyrie", "Golem", "Witch",
                                               "Lava Hound"};
constexpr const char* kSpells[] = {"None", "Lightning", "Healing", "Rage", "Jump", "Freeze"};
constexpr const char* kDarkSpells[] = {"None", "Poison", "Earthquake", "Haste"};

constexpr SOperationName kOperationNames[] = {
    {0, "Register"},         {1, "Login"},          {2, "Logout"},
    {3, "Change Password"},  {5, "Query"},          {6, "Freeze User"},
    {7, "Common Operation"}, {8, "Update Account Info"}, {9, "Update Account Stats"},
    {12, "GM Kick Offline"}, {13, "GM Query"},      {16, "GM Reset Password"},
    {17, "GM Query Stats"},  {18, "GM Broadcast"},  {19, "GM Query Activity"},
    {20, "GM Ban IP"},       {24, "Upload Setting"}, {25, "Download Setting"},
    {26, "Remove Setting"},  {30, "Buy/Acquire"},   {31, "Like"},
    {32, "Billboard Upload"},
};

// Digits are equally wide in the list's fixed-width font: any time of day takes this room.
constexpr SListColumn kLogColumns[] = {{"Time", 0, "00:00:00"}, {"Content", 1000}};
constexpr SListColumn kActivityColumns[] = {{"When", 160}, {"What", 100}, {"From Where", 120}, {"Context/Result", 400}};

constexpr SDonateColumn kDonateColumns[] = {
    {"Provide", 2, true},       {"Troop Type", 1, false}, {"Anything", 1024, true},  {"not Recog.", 4, true},
    {"not Required", 8, true},  {"Skip Star", 64, true},  {"Clan", 16, true},        {"Defense", 32, true},
    {"Long Range", 128, true},  {"Air Force", 256, true}, {"Farming", 512, true},
};

} // namespace

std::span<const SLevelColour> LevelColours() { return kLevelColours; }
std::span<const char* const> BarracksTroops() { return kBarracksTroops; }
std::span<const char* const> DarkBarracksTroops() { return kDarkBarracksTroops; }
std::span<const char* const> Spells() { return kSpells; }
std::span<const char* const> DarkSpells() { return kDarkSpells; }
std::span<const SOperationName> OperationNames() { return kOperationNames; }
std::span<const SListColumn> LogColumns() { return kLogColumns; }
std::span<const SListColumn> ActivityColumns() { return kActivityColumns; }
std::span<const SDonateColumn> DonateColumns() { return kDonateColumns; }

} // namespace GUIFrameMainTables
