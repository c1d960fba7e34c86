#pragma once

#include "engine/core/Clock.h"
#include "engine/core/STLAllocator.h"
#include "engine/log/ILogFormat.h"

#include <cstddef>
#include <optional>

namespace Tamsel {

// What a log file lost to failed writes (a full disk), kept until the file can be written again
// and then told in it, before the next record: how many records, written over which time, and why.
//
// The file appender reports what becomes of its buffer: each record written to it, each flush that
// reached the disk and each one that was cut off with the records in it.
class LostLogRecords {
public:
    // A record went into the buffer at this time.
    void Written(IClock::WallTime time);
    // The buffer reached the disk: the records in it are kept, and so is the notice among them.
    void Flushed();
    // The buffer was cut off for this reason (an errno): its records are lost, and so is a notice.
    void CutOff(int err);
    // The line that tells the loss, in the format given, once per buffer; none when nothing is
    // lost or the line is already in the buffer.
    std::optional<String> TakeNotice(const ILogFormat& format);

private:
    struct SSpan {
        std::size_t records = 0;
        IClock::WallTime first{};
        IClock::WallTime last{};
    };

    SSpan m_buffered;
    SSpan m_lost;
    int m_reason = 0;
    bool m_noticeBuffered = false;
};

} // namespace Tamsel
