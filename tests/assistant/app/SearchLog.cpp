#include "tests/assistant/app/SearchLog.h"

#include "engine/core/Clock.h"
#include "engine/log/LogManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The robot's mark for a line of its log, if the line is one.
std::optional<ERobotMark> MarkOf(const Tamsel::String& logName, const Tamsel::String& message)
{
    if (logName == "Logic") {
        if (message.starts_with("No response during matching"))
            return ERobotMark::eSearchRestart;
        if (message.starts_with("Screenshot failed ") && message.find("in a row! Restart") != Tamsel::String::npos)
            return ERobotMark::eScreenshotsRestart;
    } else if (message.starts_with("No answer to a screenshot request within")) {
        return ERobotMark::eScreenshotTimeOut;
    } else if (message == "Change state to: eGameMain") {
        return ERobotMark::eVillage;
    }
    return std::nullopt;
}

} // namespace

SearchLog::GrowingFileLines::GrowingFileLines(std::filesystem::path file, std::optional<std::string> only)
    : m_file(std::move(file)), m_only(std::move(only))
{
}

std::size_t SearchLog::GrowingFileLines::Count()
{
    std::ifstream file(m_file, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(m_bytesCounted));
    const std::string added((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each line is written whole, its line end last.
    const std::size_t lastLineEnd = added.rfind('\n');
    if (lastLineEnd == std::string::npos)
        return m_lines;
    m_bytesCounted += lastLineEnd + 1;
    if (!m_only) {
        m_lines += static_cast<std::size_t>(std::count(added.begin(), added.begin() + lastLineEnd + 1, '\n'));
        return m_lines;
    }
    std::istringstream lines(added.substr(0, lastLineEnd + 1));
    for (std::string line; std::getline(lines, line);)
        m_lines += line == *m_only;
    return m_lines;
}

SearchLog::SearchLog(std::filesystem::path journal, std::filesystem::path screens)
    : m_next(Tamsel::LogManager::getSingleton().GetLogListener()), m_journal(std::move(journal), std::nullopt),
      m_endScreens(std::move(screens), "screen result")
{
    Tamsel::LogManager::getSingleton().SetLogListener(this);
}

SearchLog::~SearchLog()
{
    // The program's end takes its log manager with it; a run that ended early leaves it behind.
    if (Tamsel::LogManager* logs = Tamsel::LogManager::getSingletonPtr(); logs && logs->GetLogListener() == this)
        logs->SetLogListener(m_next);
}

void SearchLog::OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file,
                      std::int32_t line, const Tamsel::String& function, const Tamsel::String& message)
{
    if (logName == "Logic") {
        if (const std::optional<SBaseLoot> loot = LootRead(message)) {
            std::lock_guard lock(m_mutex);
            m_readings.push_back({*loot, m_journal.Count()});
        }
    }
    if (const std::optional<ERobotMark> mark = MarkOf(logName, message)) {
        std::lock_guard lock(m_mutex);
        m_marks.push_back({*mark, _Now()});
    }
    if (m_next)
        m_next->OnLog(logName, level, file, line, function, message);
}

std::size_t SearchLog::JournalEntries()
{
    std::lock_guard lock(m_mutex);
    return m_journal.Count();
}

SRunMoment SearchLog::Now()
{
    std::lock_guard lock(m_mutex);
    return _Now();
}

std::vector<SLootReading> SearchLog::Readings() const
{
    std::lock_guard lock(m_mutex);
    return m_readings;
}

std::vector<std::uint64_t> SearchLog::RestartsMs() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::uint64_t> restarts;
    for (const SRobotMark& mark : m_marks)
        if (mark.kind == ERobotMark::eSearchRestart)
            restarts.push_back(mark.moment.ms);
    return restarts;
}

std::vector<SRobotMark> SearchLog::Marks() const
{
    std::lock_guard lock(m_mutex);
    return m_marks;
}

SRunMoment SearchLog::_Now()
{
    return {Tamsel::MonotonicMilliseconds(), std::chrono::steady_clock::now(), m_journal.Count(),
            m_endScreens.Count()};
}
