#pragma once

#include "tests/assistant/app/SearchesRead.h"

#include "engine/log/ILog.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The robot's log lines that say what it made of the game, caught as it writes them: the loot of
// every base it judged, with how far the game's journal had got by then, its screenshots that went
// unanswered and the restarts it chose, each with when the latest frame that had reached it was asked
// for. The program's log files roll over on a long run; this sees every line. Every line goes on to
// the listener that was there before (the main window's log). Meanwhile it looks at the game's journal
// and screen log every tenth of a second, for when each entry and each end screen appeared. Made once
// the program runs; it keeps what it caught after the program ended.
class SearchLog final : public Tamsel::ILogListener {
public:
    // The game's journal, its screen log (where "screen result" marks an end screen), and when the
    // latest frame that reached the robot was asked for (the program's clock; none before the first),
    // asked on the robot's thread as it writes the line of a mark.
    SearchLog(std::filesystem::path journal, std::filesystem::path screens,
              std::function<std::optional<std::uint64_t>()> latestFrameAskedMs);
    ~SearchLog() override;
    SearchLog(const SearchLog&) = delete;
    SearchLog& operator=(const SearchLog&) = delete;

    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

    // The entries the game's journal holds now.
    std::size_t JournalEntries();
    std::vector<SLootReading> Readings() const;
    std::vector<SRobotMark> Marks() const;
    std::vector<SShownAt> JournalShown() const;
    std::vector<SShownAt> EndScreensShown() const;

private:
    // Counts the lines of a file that only grows, reading only what was added since the last count,
    // and notes when each appeared; with `only`, just the lines that are exactly it.
    class GrowingFileLines {
    public:
        GrowingFileLines(std::filesystem::path file, std::optional<std::string> only);
        std::size_t Count();
        const std::vector<SShownAt>& Shown() const { return m_shown; }

    private:
        const std::filesystem::path m_file;
        const std::optional<std::string> m_only;
        std::uintmax_t m_bytesCounted = 0;
        std::uint64_t m_lastLookMs = 0;
        std::vector<SShownAt> m_shown;
    };

    void _Mark(ERobotMark kind, std::string reason, bool searchGaveUp, std::optional<std::uint64_t> decidedMs);
    void _Look();

    Tamsel::ILogListener* const m_next;
    const std::function<std::optional<std::uint64_t>()> m_latestFrameAskedMs;
    mutable std::mutex m_mutex;
    GrowingFileLines m_journal;
    GrowingFileLines m_endScreens;
    std::vector<SLootReading> m_readings;
    std::vector<SRobotMark> m_marks;
    // The robot's state as its last change named it, its last warning since, and whether its search
    // gave up waiting for a base since: a restart's reason.
    std::string m_state;
    std::string m_lastWarning;
    std::optional<std::uint64_t> m_lastGameLogMs;
    bool m_searchGaveUp = false;

    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_looking;
};
