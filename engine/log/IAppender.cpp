#include "engine/log/IAppender.h"

#include "engine/log/LogFormatText.h"

namespace Tamsel {

IAppender::IAppender(ILogFormat* format) : m_format(format ? format : new LogFormatText)
{
}

IAppender::~IAppender() = default;

void IAppender::SetFormat(ILogFormat* format)
{
    if (format)
        m_format.reset(format);
}

} // namespace Tamsel
