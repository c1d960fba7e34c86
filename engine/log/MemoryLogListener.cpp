#include "engine/log/MemoryLogListener.h"

#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/SkeletonLog.h"

namespace Tamsel {

void MemoryLogListener::OnLog(const String& logName, std::int32_t level, const String& file, std::int32_t line,
                              const String& function, const String& message)
{
    SCapturedLogLine captured{std::string(logName), level, std::string(file), line, std::string(function),
                              std::string(message)};
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(captured));
}

std::vector<SCapturedLogLine> MemoryLogListener::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool MemoryLogListener::Contains(std::string_view text, std::string_view logName) const
{
    std::lock_guard lock(m_mutex);
    for (const SCapturedLogLine& line : m_lines)
        if ((logName.empty() || line.logName == logName) && line.message.find(text) != std::string::npos)
            return true;
    return false;
}

std::size_t MemoryLogListener::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

void MemoryLogListener::Clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

ScopedLogCapture::ScopedLogCapture()
{
    m_manager = LogManager::getSingletonPtr();
    if (!m_manager) {
        m_ownManager = std::make_unique<LogManager>(new SkeletonLog("Default", LOG_LEVEL_DEBUG), false);
        m_manager = m_ownManager.get();
        m_manager->CreateLog("Logic", LOG_LEVEL_DEBUG);
        m_manager->CreateLog("Network", LOG_LEVEL_DEBUG);
    }
    m_previousListener = m_manager->GetLogListener();
    m_manager->SetLogListener(this);
}

ScopedLogCapture::~ScopedLogCapture()
{
    m_manager->SetLogListener(m_previousListener);
}

} // namespace Tamsel
