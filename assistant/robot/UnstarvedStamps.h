#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

// When the robot's screenshots were asked for, in the robot clock and in unstarved time
// (Tamsel::UnstarvedMilliseconds: the robot clock less the time the robot's thread waited for a
// processor), so that a frame, which carries the first, can be placed in the second. The patience the
// robot gives the game to take a tap counts in unstarved time: the emulator takes input and answers
// screenshots apart, and a machine that keeps the robot waiting for a processor keeps the emulator
// waiting as well; its game takes the tap that much later, while a screenshot asked for after the
// tap may still show the screen before it.
class UnstarvedStamps {
public:
    // Notes the moment now, so that a stamp of the robot clock taken from now on can be placed later
    // (a screenshot's request, stamped by the hook as it is sent).
    void Note();
    // The moment of a robot-clock stamp in unstarved time, from the latest noted at or before it: the
    // time between them counts as unstarved. A stamp from before everything noted is taken as starved
    // as the thread is by now, which places it no later than it was.
    std::int64_t At(std::int64_t robotMs) const;

private:
    // Requests wait for their answers a while, and a late answer comes after others were asked for.
    static constexpr std::size_t kNotedMost = 32;
    // Robot-clock and unstarved milliseconds, oldest first.
    std::deque<std::pair<std::int64_t, std::int64_t>> m_noted;
};
