#include "tests/assistant/app/SearchLog.h"

#include "engine/core/Clock.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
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
constexpr std::string_view kStateRequest = "Request state: ";
constexpr std::string_view kSearching = "eGameMatching";

std::uint64_t ClockMs()
{
    return Tamsel::MonotonicMilliseconds();
}

// "Available loot(N), Trophies: T": the trophies the search's n-th base offers.
std::optional<std::pair<std::int32_t, std::int32_t>> TrophiesOffered(const std::string& message)
{
    std::int32_t count = 0;
    std::int32_t trophies = 0;
    if (std::sscanf(message.c_str(), "Available loot(%" SCNd32 "), Trophies: %" SCNd32, &count, &trophies) != 2)
        return std::nullopt;
    return std::pair(count, trophies);
}

// The rule a line of the robot's says chose the base it judged.
std::optional<ESearchRule> RuleNamed(const std::string& message)
{
    if (message == "Resource matched")
        return ESearchRule::eResources;
    if (message == "Hall Level matched")
        return ESearchRule::eTownHallLevel;
    if (message == "External Hall matched")
        return ESearchRule::eTownHallOutside;
    if (message.find("Trophies lower around: ") != std::string::npos)
        return ESearchRule::eKeepTrophiesLow;
    return std::nullopt;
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

SearchLog::SearchLog(std::filesystem::path journal, std::filesystem::path screens, std::function<SRobotNow()> robotNow)
    : m_next(Tamsel::LogManager::getSingleton().GetLogListener()), m_robotNow(std::move(robotNow)),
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
    const std::string text(message.begin(), message.end());
    if (logName == "Logic") {
        // The robot's notice of an abnormal screen of the game names what it answers with a restart.
        const bool abnormalScreen = std::string_view(function.c_str()).ends_with("LogAbnormal");
        std::lock_guard lock(m_mutex);
        _OnGameLog(abnormalScreen ? Tamsel::LOG_LEVEL_WARNING : level, text);
    } else if (text.starts_with("No answer to a screenshot request within")) {
        std::lock_guard lock(m_mutex);
        SRobotMark timeOut;
        timeOut.kind = ERobotMark::eScreenshotTimeOut;
        _Mark(std::move(timeOut));
    } else if (text.starts_with(kStateChange)) {
        std::lock_guard lock(m_mutex);
        _OnStateChange(text.substr(kStateChange.size()));
    } else if (text.starts_with(kStateRequest)) {
        std::lock_guard lock(m_mutex);
        const std::string state = text.substr(kStateRequest.size());
        if (std::ranges::none_of(m_requested, [&](const SRequested& asked) { return asked.state == state; }))
            m_requested.push_back({state, _Words(), m_lastGameLogMs});
    } else if (std::int32_t level = 0; std::sscanf(text.c_str(), "Town Hall Level=%" SCNd32 " matched", &level) == 1) {
        std::lock_guard lock(m_mutex);
        m_choice.townHallLevel = level;
    }
    if (m_next)
        m_next->OnLog(logName, level, file, line, function, message);
}

void SearchLog::_OnGameLog(std::int32_t level, const std::string& message)
{
    m_lastGameLogMs = ClockMs();
    if (level >= Tamsel::LOG_LEVEL_INFO)
        m_lastWords = message;
    if (level >= Tamsel::LOG_LEVEL_WARNING)
        m_lastWarning = message;
    if (const std::optional<SBaseJudged> base = BaseJudged(message)) {
        m_readings.push_back({base->loot, m_journal.Count()});
        // The base's trophies may have been read first, in the line before.
        if (m_choice.base || m_choiceSearchCount != base->searchCount)
            m_choice = {};
        m_choice.base = base;
        m_choiceSearchCount = base->searchCount;
        m_searchWaitFromMs = ClockMs();
    } else if (const auto trophies = TrophiesOffered(message)) {
        m_choice = {};
        m_choice.trophiesOffered = trophies->second;
        m_choiceSearchCount = trophies->first;
    } else if (const std::optional<ESearchRule> rule = RuleNamed(message)) {
        m_choice.rules.push_back(*rule);
    } else if (const std::optional<SAttackLoot> loot = EndScreenRead(message)) {
        m_endScreensRead.push_back(*loot);
    } else if (message.starts_with("No response during matching")) {
        m_searchGaveUp = true;
        SRobotMark gaveUp;
        gaveUp.kind = ERobotMark::eSearchGaveUp;
        gaveUp.waitFromMs = m_searchWaitFromMs;
        _Mark(std::move(gaveUp));
    }
}

std::string SearchLog::_Words() const
{
    return m_lastWarning.empty() ? m_lastWords : m_lastWarning;
}

void SearchLog::_OnStateChange(const std::string& to)
{
    SRobotMark restart;
    restart.from = std::exchange(m_state, to);
    restart.to = to;
    restart.words = _Words();
    restart.searchGaveUp = m_searchGaveUp;
    restart.decidedMs = m_lastGameLogMs;
    const auto requested =
        std::ranges::find_if(m_requested, [&](const SRequested& asked) { return asked.state == to; });
    if (requested != m_requested.end()) {
        restart.words = requested->words;
        restart.decidedMs = requested->decidedMs;
    }
    m_requested.clear();
    m_lastWarning.clear();
    m_lastWords.clear();
    m_searchGaveUp = false;
    if (to == kSearching) {
        m_searchWaitFromMs = ClockMs();
        m_choice = {};
        m_choiceSearchCount = 0;
    } else if (restart.from == kSearching && to == "eGameCombat") {
        m_choice.playerTrophies = m_robotNow().trophies;
        m_choices.push_back(std::exchange(m_choice, {}));
    }
    if (const std::optional<ERestart> restarts = RestartIn(restart.from, to)) {
        restart.restart = *restarts;
        _Mark(std::move(restart));
    }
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

std::vector<SAttackChoice> SearchLog::Choices() const
{
    std::lock_guard lock(m_mutex);
    return m_choices;
}

std::vector<SAttackLoot> SearchLog::EndScreensRead() const
{
    std::lock_guard lock(m_mutex);
    return m_endScreensRead;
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

void SearchLog::_Mark(SRobotMark mark)
{
    mark.ms = ClockMs();
    mark.latestFrameAskedMs = m_robotNow().latestFrameAskedMs;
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
