#pragma once

namespace Tamsel {

// Gives the calling thread an alternate signal stack of its own, kept until the thread ends. The
// crash handler runs on it, so a thread that overflows its stack still leaves a report: without
// one, the kernel has nowhere to run the handler and ends the process silently. Every thread the
// engine starts (Thread, the log thread) has one; a thread started otherwise calls this first.
//
// A second call on the same thread does nothing, and neither does a call on a thread that already
// has an alternate stack at least as large (a sanitizer's, for one). False when no stack could be
// had; the thread then runs as before.
bool EnsureThreadSignalStack();

} // namespace Tamsel
