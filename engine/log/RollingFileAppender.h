#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/log/FileAppenderHTML.h"
#include "engine/log/FileAppenderText.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tamsel {

enum ERollingFlags : std::uint32_t {
    ROLLING_NONE = 0,
    ROLLING_SIZE = 0x1,
    ROLLING_DAY = 0x10,
    ROLLING_HOUR = 0x100,
    ROLLING_MINUTE = 0x1000,
};

// "Size" 0x1, "Day" 0x11, "Hour" 0x101, "Minute" 0x1001 (exact, case-sensitive); anything else 0:
// never roll, one file under the plain name.
std::uint32_t ParseRollingType(std::string_view name);

// The rolling policy: when to start a new file and what to call it. Files are named after the
// base name with the date (for time rolling) and an index inserted before the extension:
// "Log/app.log" rolling by day gives "Log/app_2026-01-05_00.log", by hour "app_2026-01-05_ 9_00.log".
class RollingFileAppender {
public:
    // A maximum index below 1 counts as 1.
    RollingFileAppender(std::string_view baseName, bool skipExisting, std::uint32_t flags, std::uint32_t rollingSize,
                        std::int32_t maxIndex);
    virtual ~RollingFileAppender() = default;

    // The file to write next. first starts again at index 0 (or, when skipping existing files, at
    // the first index whose file does not exist); otherwise the index after the last one, wrapping
    // at the maximum.
    String NextFileName(bool first);

protected:
    // Accounts for a write of this length; returns the file to continue in when the write rolls.
    std::optional<String> _RollFor(std::size_t length);
    void _SetCurrentSize(std::uint64_t size);

private:
    bool _HasTimeFlag() const;
    std::int32_t _CurrentTimeUnit() const;
    String _Candidate(std::string_view suffixFormat, std::int32_t index) const;

    const String m_baseName;
    const bool m_skipExisting;
    const std::uint32_t m_flags;
    const std::uint32_t m_rollingSize;
    const std::int32_t m_maxIndex;
    std::uint32_t m_currentSize = 0;
    std::int32_t m_currentTimeUnit = 0;
    std::int32_t m_nextIndex = 0;
};

// A file appender under the rolling policy. It starts by continuing its first file; each roll
// truncates the file it moves to. Only the last file gets the file-end line or footer.
template <class FileAppenderBase>
class BasicRollingFileAppender : public RollingFileAppender, public FileAppenderBase {
public:
    BasicRollingFileAppender(std::string_view fileName, bool skipExisting, std::uint32_t flags,
                             std::uint32_t rollingSize, std::int32_t maxIndex, std::int32_t encoding,
                             std::int32_t flushCount)
        : RollingFileAppender(fileName, skipExisting, flags, rollingSize, maxIndex),
          FileAppenderBase(NextFileName(true), true, encoding, flushCount)
    {
        if (this->IsOpen())
            _SetCurrentSize(static_cast<std::uint64_t>(this->_Position()));
    }

protected:
    void _Append(const String& text) override
    {
        if (text.empty())
            return;
        if (const auto next = _RollFor(text.size()); next && *next != this->GetFileName())
            this->_SwitchTo(*next);
        this->_WriteBytes(text.data(), text.size());
    }
};

class RollingFileAppenderText final : public BasicRollingFileAppender<FileAppenderText> {
public:
    using BasicRollingFileAppender::BasicRollingFileAppender;
};

class RollingFileAppenderHTML final : public BasicRollingFileAppender<FileAppenderHTML> {
public:
    using BasicRollingFileAppender::BasicRollingFileAppender;
};

} // namespace Tamsel
