#include "tests/assistant/app/SearchLog.h"

#include "engine/core/Clock.h"
#include "engine/log/LogManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

SearchLog::SearchLog(std::filesystem::path journal)
    : m_journal(std::move(journal)), m_next(Tamsel::LogManager::getSingleton().GetLogListener())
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
            m_readings.push_back({*loot, _JournalEntries()});
        } else if (message.starts_with("No response during matching")) {
            std::lock_guard lock(m_mutex);
            m_restartsMs.push_back(Tamsel::MonotonicMilliseconds());
        }
    }
    if (m_next)
        m_next->OnLog(logName, level, file, line, function, message);
}

std::size_t SearchLog::JournalEntries()
{
    std::lock_guard lock(m_mutex);
    return _JournalEntries();
}

std::vector<SLootReading> SearchLog::Readings() const
{
    std::lock_guard lock(m_mutex);
    return m_readings;
}

std::vector<std::uint64_t> SearchLog::RestartsMs() const
{
    std::lock_guard lock(m_mutex);
    return m_restartsMs;
}

std::size_t SearchLog::_JournalEntries()
{
    std::ifstream journal(m_journal, std::ios::binary);
    journal.seekg(static_cast<std::streamoff>(m_journalBytesCounted));
    const std::string added((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    // The emulator writes each entry whole, its line end last.
    const std::size_t lastLineEnd = added.rfind('\n');
    if (lastLineEnd != std::string::npos) {
        m_journalEntries += static_cast<std::size_t>(std::count(added.begin(), added.end(), '\n'));
        m_journalBytesCounted += lastLineEnd + 1;
    }
    return m_journalEntries;
}
