#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The stand-in game's journal (tools/standin-emulator/game/GameJournal.h) read back, for tests that
// check what the assistant did against what the game saw.
struct GameJournalEntry {
    std::int64_t ms = 0;
    std::vector<std::string> fields; // after the event's name

    std::int64_t Number(std::size_t field) const { return field < fields.size() ? std::atoll(fields[field].c_str()) : -1; }
};

// The entries of one event, in the order the game wrote them; none when the journal is missing.
inline std::vector<GameJournalEntry> GameJournalEntries(const std::filesystem::path& journal, std::string_view event)
{
    std::vector<GameJournalEntry> entries;
    std::ifstream file(journal);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        GameJournalEntry entry;
        std::string name;
        if (!(words >> entry.ms >> name) || name != event)
            continue;
        for (std::string field; words >> field;)
            entry.fields.push_back(field);
        entries.push_back(std::move(entry));
    }
    return entries;
}
