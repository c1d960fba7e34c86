#pragma once

#include "tests/assistant/app/SearchesRead.h"

#include "engine/log/ILog.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The robot's log lines that say what it made of a search, caught as it writes them: the loot of
// every base it judged, with how far the game's journal had got by then, and the moments of the
// lines a stall of the machine can be behind (a screenshot's time-out, the restarts time-outs end
// in, the return to the village). The program's log files roll over on a long run; this sees every
// line. Every line goes on to the listener that was there before (the main window's log). Made once
// the program runs; it keeps what it caught after the program ended.
class SearchLog final : public Tamsel::ILogListener {
public:
    // The game's journal, and its screen log (where "screen result" marks an end screen).
    SearchLog(std::filesystem::path journal, std::filesystem::path screens);
    ~SearchLog() override;
    SearchLog(const SearchLog&) = delete;
    SearchLog& operator=(const SearchLog&) = delete;

    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

    // The entries the game's journal holds now.
    std::size_t JournalEntries();
    // The run as it is now.
    SRunMoment Now();
    std::vector<SLootReading> Readings() const;
    // The restarts of a search that showed no base, on the program's clock.
    std::vector<std::uint64_t> RestartsMs() const;
    std::vector<SRobotMark> Marks() const;

private:
    // Counts the lines of a file that only grows, reading only what was added since the last count;
    // with `only`, just the lines that are exactly it.
    class GrowingFileLines {
    public:
        GrowingFileLines(std::filesystem::path file, std::optional<std::string> only);
        std::size_t Count();

    private:
        const std::filesystem::path m_file;
        const std::optional<std::string> m_only;
        std::uintmax_t m_bytesCounted = 0;
        std::size_t m_lines = 0;
    };

    SRunMoment _Now();

    Tamsel::ILogListener* const m_next;
    mutable std::mutex m_mutex;
    GrowingFileLines m_journal;
    GrowingFileLines m_endScreens;
    std::vector<SLootReading> m_readings;
    std::vector<SRobotMark> m_marks;
};
