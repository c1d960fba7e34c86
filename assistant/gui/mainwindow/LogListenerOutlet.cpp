#include "assistant/gui/mainwindow/LogListenerOutlet.h"

LogListenerOutlet& LogListenerOutlet::Instance()
{
    static LogListenerOutlet outlet;
    return outlet;
}

void LogListenerOutlet::Set(Tamsel::ILogListener* target)
{
    std::lock_guard lock(m_mutex);
    m_target = target;
}

void LogListenerOutlet::OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file,
                              std::int32_t line, const Tamsel::String& function, const Tamsel::String& message)
{
    std::lock_guard lock(m_mutex);
    if (m_target)
        m_target->OnLog(logName, level, file, line, function, message);
}
