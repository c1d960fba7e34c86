#pragma once

#include "tests/assistant/app/SoakFaults.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// How long the faulted run keeps a lasting fault on. A fault meant for a moment of the game (a search
// whose clouds come and go under it, or the screen the game shows it on at some later moment) is kept
// on until that moment came, however long the robot takes to bring it about within the phase limit,
// then until the robot is done with it within the fault's hold; any other fault until the robot
// turned away from playing, within its hold. A moment that never came within the phase limit ends
// the fault, and the words for it name that moment.
class FaultHold {
public:
    FaultHold(const FaultKind& kind, std::chrono::milliseconds phaseLimit);

    // Looks at the game once more: the game's time since the fault came, the emulator's log since its
    // command and whether the robot has turned away from playing. Whether the fault is to stay on.
    bool StaysOn(std::chrono::milliseconds sinceOn, std::string_view logSince, bool turnedAway);

    // Whether the fault met the moment it is meant for; one meant for none always did.
    bool Met() const { return m_came.has_value(); }
    // When the fault began to meet it (its search's clouds came, or the game showed it), in the game's
    // time since it came: the robot's way back is timed from there. None before, or without a moment.
    std::optional<std::chrono::milliseconds> MeetingBegan() const { return m_began; }
    // What never came within the phase limit, in words; empty while it may still come, or once it came.
    const std::string& Missed() const { return m_missed; }
    // The longest the fault can stay on, in the game's time.
    std::chrono::milliseconds Longest() const { return m_phaseLimit + m_kind.hold; }

private:
    // Notes what the log shows of the moment, at this time since the fault came.
    void _Look(std::chrono::milliseconds sinceOn, std::string_view logSince);

    const FaultKind& m_kind;
    const std::chrono::milliseconds m_phaseLimit;
    std::optional<std::chrono::milliseconds> m_began;
    std::optional<std::chrono::milliseconds> m_came;
    std::string m_missed;
};
