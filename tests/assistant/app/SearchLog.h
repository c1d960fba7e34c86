#pragma once

#include "tests/assistant/app/ChosenBases.h"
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
// every base it judged, with how far the game's journal had got by then, the bases it chose to attack
// and the rules it said chose them, the end screens it read, its screenshots that went unanswered,
// its searches that gave up waiting for a base and the restarts it chose, each with when the latest
// frame that had reached it was asked for. The program's log files roll over on a long run; this sees
// every line. Every line goes on to the listener that was there before (the main window's log).
// Meanwhile it looks at the game's journal and screen log every tenth of a second, for when each entry
// and each end screen appeared. Made once the program runs; it keeps what it caught after the program
// ended.
class SearchLog final : public Tamsel::ILogListener {
public:
    // What the robot holds as it writes a line, asked on its own thread: when the latest frame that
    // reached it was asked for (the program's clock; none before the first), and its trophies.
    struct SRobotNow {
        std::optional<std::uint64_t> latestFrameAskedMs;
        std::int32_t trophies = 0;
    };

    // The game's journal, its screen log (where "screen result" marks an end screen), and the robot's
    // view of itself.
    SearchLog(std::filesystem::path journal, std::filesystem::path screens, std::function<SRobotNow()> robotNow);
    ~SearchLog() override;
    SearchLog(const SearchLog&) = delete;
    SearchLog& operator=(const SearchLog&) = delete;

    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

    // The entries the game's journal holds now.
    std::size_t JournalEntries();
    std::vector<SLootReading> Readings() const;
    std::vector<SAttackChoice> Choices() const;
    std::vector<SAttackLoot> EndScreensRead() const;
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

    // Under the lock: a line of the robot's game log, and a change of its state.
    void _OnGameLog(std::int32_t level, const std::string& message);
    void _OnStateChange(const std::string& to);
    // What the robot said last since its last change: its last warning, else its last line.
    std::string _Words() const;
    void _Mark(SRobotMark mark);
    void _Look();

    Tamsel::ILogListener* const m_next;
    const std::function<SRobotNow()> m_robotNow;
    mutable std::mutex m_mutex;
    GrowingFileLines m_journal;
    GrowingFileLines m_endScreens;
    std::vector<SLootReading> m_readings;
    std::vector<SAttackChoice> m_choices;
    std::vector<SAttackLoot> m_endScreensRead;
    std::vector<SRobotMark> m_marks;
    // The robot's state as its last change named it; since that change its last warning and its last
    // line to its game log, and whether its search gave up waiting for a base: a restart's words.
    std::string m_state;
    std::string m_lastWarning;
    std::string m_lastWords;
    std::optional<std::uint64_t> m_lastGameLogMs;
    bool m_searchGaveUp = false;
    // Since that change, the states the robot asked for, each with its words and its last line's time
    // when it first asked: another thread of the robot may log a warning between the request and the
    // change (a tap lost as the emulator went), which is not why the robot changed.
    struct SRequested {
        std::string state;
        std::string words;
        std::optional<std::uint64_t> decidedMs;
    };
    std::vector<SRequested> m_requested;
    // The search under way: when its wait for a base can have begun at the latest, and the choice the
    // robot is making of the base it judged last (the search's count of that base).
    std::uint64_t m_searchWaitFromMs = 0;
    SAttackChoice m_choice;
    std::int32_t m_choiceSearchCount = 0;

    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_looking;
};
