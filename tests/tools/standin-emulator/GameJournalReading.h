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
    std::int64_t ms = 0; // of the game clock of the emulator that wrote it (a restarted one starts over)
    std::string event;
    std::vector<std::string> fields;

    std::int64_t Number(std::size_t field) const { return field < fields.size() ? std::atoll(fields[field].c_str()) : -1; }
};

// Every entry, in the order the game wrote them; none when the journal is missing.
inline std::vector<GameJournalEntry> GameJournalEntries(const std::filesystem::path& journal)
{
    std::vector<GameJournalEntry> entries;
    std::ifstream file(journal);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        GameJournalEntry entry;
        if (!(words >> entry.ms >> entry.event))
            continue;
        for (std::string field; words >> field;)
            entry.fields.push_back(field);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The entries of one event.
inline std::vector<GameJournalEntry> GameJournalEntries(const std::filesystem::path& journal, std::string_view event)
{
    std::vector<GameJournalEntry> entries = GameJournalEntries(journal);
    std::erase_if(entries, [event](const GameJournalEntry& entry) { return entry.event != event; });
    return entries;
}
