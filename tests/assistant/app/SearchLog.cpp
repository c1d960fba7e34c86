#include "tests/assistant/app/SearchLog.h"

#include "engine/core/Clock.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The journal grows by a line for each base shown, and a base is read within a few tenths of real time.
constexpr auto kLookPeriod = 100ms;

constexpr std::string_view kStateChange = "Change state to: ";

std::uint64_t ClockMs()
{
    return Tamsel::MonotonicMilliseconds();
}

} // namespace

SearchLog::GrowingFileLines::GrowingFileLines(std::filesystem::path file, std::optional<std::string> only)
    : m_file(std::move(file)), m_only(std::move(only))
{
}

std::size_t SearchLog::GrowingFileLines::Count()
{
    const std::uint64_t lookMs = ClockMs();
    const SShownAt shown{m_lastLookMs, lookMs};
    m_lastLookMs = lookMs;
    std::ifstream file(m_file, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(m_bytesCounted));
    const std::string added((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each line is written whole, its line end last.
    const std::size_t lastLineEnd = added.rfind('\n');
    if (lastLineEnd == std::string::npos)
        return m_shown.size();
    m_bytesCounted += lastLineEnd + 1;
    std::istringstream lines(added.substr(0, lastLineEnd + 1));
    for (std::string line; std::getline(lines, line);)
        if (!m_only || line == *m_only)
            m_shown.push_back(shown);
    return m_shown.size();
}

SearchLog::SearchLog(std::filesystem::path journal, std::filesystem::path screens,
                     std::function<std::optional<std::uint64_t>()> latestFrameAskedMs)
    : m_next(Tamsel::LogManager::getSingleton().GetLogListener()), m_latestFrameAskedMs(std::move(latestFrameAskedMs)),
      m_journal(std::move(journal), std::nullopt), m_endScreens(std::move(screens), "screen result"),
      m_looking([this] { _Look(); })
{
    Tamsel::LogManager::getSingleton().SetLogListener(this);
}

SearchLog::~SearchLog()
{
    // The program's end takes its log manager with it; a run that ended early leaves it behind.
    if (Tamsel::LogManager* logs = Tamsel::LogManager::getSingletonPtr(); logs && logs->GetLogListener() == this)
        logs->SetLogListener(m_next);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_looking.join();
}

void SearchLog::OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file,
                      std::int32_t line, const Tamsel::String& function, const Tamsel::String& message)
{
    if (logName == "Logic") {
        {
            std::lock_guard lock(m_mutex);
            m_lastGameLogMs = ClockMs();
        }
        if (const std::optional<SBaseLoot> loot = LootRead(message)) {
            std::lock_guard lock(m_mutex);
            m_readings.push_back({*loot, m_journal.Count()});
        }
        if (level >= Tamsel::LOG_LEVEL_WARNING) {
            std::lock_guard lock(m_mutex);
            m_lastWarning.assign(message.begin(), message.end());
            m_searchGaveUp = m_searchGaveUp || message.starts_with("No response during matching");
        }
    } else if (message.starts_with("No answer to a screenshot request within")) {
        _Mark(ERobotMark::eScreenshotTimeOut, {}, false, std::nullopt);
    } else if (message.starts_with(kStateChange)) {
        const std::string to(message.begin() + static_cast<std::ptrdiff_t>(kStateChange.size()), message.end());
        std::string from;
        std::string reason;
        bool searchGaveUp = false;
        std::optional<std::uint64_t> decidedMs;
        {
            std::lock_guard lock(m_mutex);
            from = std::exchange(m_state, to);
            reason = std::exchange(m_lastWarning, {});
            searchGaveUp = std::exchange(m_searchGaveUp, false);
            decidedMs = m_lastGameLogMs;
        }
        if (IsRestart(from, to))
            _Mark(ERobotMark::eRestart,
                  from + " to " + to + (reason.empty() ? ", with no warning" : ", after \"" + reason + "\""),
                  searchGaveUp, decidedMs);
    }
    if (m_next)
        m_next->OnLog(logName, level, file, line, function, message);
}

std::size_t SearchLog::JournalEntries()
{
    std::lock_guard lock(m_mutex);
    return m_journal.Count();
}

std::vector<SLootReading> SearchLog::Readings() const
{
    std::lock_guard lock(m_mutex);
    return m_readings;
}

std::vector<SRobotMark> SearchLog::Marks() const
{
    std::lock_guard lock(m_mutex);
    return m_marks;
}

std::vector<SShownAt> SearchLog::JournalShown() const
{
    std::lock_guard lock(m_mutex);
    return m_journal.Shown();
}

std::vector<SShownAt> SearchLog::EndScreensShown() const
{
    std::lock_guard lock(m_mutex);
    return m_endScreens.Shown();
}

void SearchLog::_Mark(ERobotMark kind, std::string reason, bool searchGaveUp, std::optional<std::uint64_t> decidedMs)
{
    SRobotMark mark{kind, ClockMs(), m_latestFrameAskedMs(), std::move(reason), searchGaveUp, decidedMs};
    std::lock_guard lock(m_mutex);
    m_marks.push_back(std::move(mark));
}

void SearchLog::_Look()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop.wait_for(lock, kLookPeriod, [this] { return m_stopping; })) {
        m_journal.Count();
        m_endScreens.Count();
    }
}
