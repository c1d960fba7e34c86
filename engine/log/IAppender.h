#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/log/ILogFormat.h"

#include <cstdint>
#include <memory>

namespace Tamsel {

// Sends formatted records somewhere. The appender owns its line format.
class IAppender {
public:
    // Without a format the appender formats as text (LogFormatText).
    explicit IAppender(ILogFormat* format = nullptr);
    virtual ~IAppender();
    IAppender(const IAppender&) = delete;
    IAppender& operator=(const IAppender&) = delete;

    virtual void Write(std::int32_t level, const String& text) = 0;
    virtual void Flush() = 0;

    ILogFormat* GetFormat() const { return m_format.get(); }
    // Replaces (and deletes) the current format; null is ignored.
    void SetFormat(ILogFormat* format);

private:
    std::unique_ptr<ILogFormat> m_format;
};

} // namespace Tamsel
