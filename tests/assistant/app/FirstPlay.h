#pragma once

#include "tests/assistant/app/CpuWaits.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What comes of the end-to-end run's first play. Its records are the program's and fail at once when
// they do not agree, however the machine ran; only a wait for the program that ran out while the
// machine kept the run from a processor is played again, slower.

// The run's first wait for the program that ran out: what it waited for, with what the game showed, and
// when, in real time since the watch of the machine's stalls began.
struct SWaitRanOut {
    std::string what;
    std::chrono::milliseconds from{0};
    std::chrono::milliseconds to{0};
};

enum class EAfterFirstPlay { eDone, ePlayAgain, eFail };

struct SFirstPlayVerdict {
    EAfterFirstPlay next = EAfterFirstPlay::eDone;
    // Why the run fails, or, for a run played again, the wait and the stalls in it, each line a warning
    // ("warning: ...") that outlives a passing test in the test command's summary.
    std::string text;
};

// The failures of the first play (every one but a wait that ran out; empty: none), its wait that ran
// out, and the machine's stalls during the play.
SFirstPlayVerdict AfterFirstPlay(const std::string& failures, const std::optional<SWaitRanOut>& waitRanOut,
                                 const std::vector<CpuWaits::SStall>& stalls, double timeScale,
                                 double slowerTimeScale);
