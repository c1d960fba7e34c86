#include "tests/assistant/app/FirstPlay.h"

#include <algorithm>
#include <sstream>

namespace {

std::string Warnings(const std::string& text)
{
    std::istringstream lines(text);
    std::string warnings;
    for (std::string line; std::getline(lines, line);)
        warnings += "warning: " + line + "\n";
    return warnings;
}

} // namespace

SFirstPlayVerdict AfterFirstPlay(const std::string& failures, const std::optional<SWaitRanOut>& waitRanOut,
                                 const std::vector<CpuWaits::SStall>& stalls, double timeScale,
                                 double slowerTimeScale)
{
    std::ostringstream text;
    text << "At time scale " << timeScale;
    if (!failures.empty()) {
        text << " the records of the run do not agree:\n" << failures;
        if (waitRanOut)
            text << "and a wait for the program ran out: " << waitRanOut->what << "\n";
        return {EAfterFirstPlay::eFail, text.str()};
    }
    if (!waitRanOut)
        return {};
    std::vector<CpuWaits::SStall> during;
    std::copy_if(stalls.begin(), stalls.end(), std::back_inserter(during), [&](const CpuWaits::SStall& stall) {
        return stall.from <= waitRanOut->to && stall.from + stall.length >= waitRanOut->from;
    });
    text << " a wait for the program ran out: " << waitRanOut->what << "\n";
    if (during.empty()) {
        text << "with no stall of the machine during it (" << stalls.size() << " in all)\n";
        return {EAfterFirstPlay::eFail, text.str()};
    }
    text << "while the machine stalled the run:\n"
         << Described(during) << "The run is played again at time scale " << slowerTimeScale << ".\n";
    return {EAfterFirstPlay::ePlayAgain, Warnings(text.str())};
}
