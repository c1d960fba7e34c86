#pragma once

#include "tests/assistant/app/SearchesRead.h"

#include "engine/log/ILog.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

// The robot's log lines that say what it made of a search, caught as it writes them: the loot of
// every base it judged, with how far the game's journal had got by then, and the times of its
// restarts for a search that showed no base. The program's log files roll over on a long run; this
// sees every line. Every line goes on to the listener that was there before (the main window's log).
// Made once the program runs; it keeps what it caught after the program ended.
class SearchLog final : public Tamsel::ILogListener {
public:
    explicit SearchLog(std::filesystem::path journal);
    ~SearchLog() override;
    SearchLog(const SearchLog&) = delete;
    SearchLog& operator=(const SearchLog&) = delete;

    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

    // The entries the game's journal holds now.
    std::size_t JournalEntries();
    std::vector<SLootReading> Readings() const;
    std::vector<std::uint64_t> RestartsMs() const;

private:
    std::size_t _JournalEntries();

    const std::filesystem::path m_journal;
    Tamsel::ILogListener* const m_next;
    mutable std::mutex m_mutex;
    // The journal only grows: what was counted is not read again.
    std::uintmax_t m_journalBytesCounted = 0;
    std::size_t m_journalEntries = 0;
    std::vector<SLootReading> m_readings;
    std::vector<std::uint64_t> m_restartsMs;
};
