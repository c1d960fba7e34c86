#pragma once

namespace Tamsel::Crash {

// One crash report at a time: the report's buffers are shared, and two threads that fault at
// the same moment must not write into each other's report.
enum class EReportEntry {
    Entered,   // the calling thread now writes the report
    Recursive, // the calling thread is already writing one: it crashed inside the crash handler
    Busy,      // another thread kept the report for longer than the wait allowed
};

// Waits (sleeping in 10 ms steps, up to the given time) while another thread writes its report.
// Signal-safe.
EReportEntry EnterReport(int maxWaitMilliseconds);
// Lets the next crashing thread write. A thread whose crash ends the process keeps the entry, so
// that no second report is started and cut off by the process's end.
void LeaveReport();

} // namespace Tamsel::Crash
