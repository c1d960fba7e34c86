#pragma once

#include "assistant/robot/EGameState.h"

#include <cstdint>
#include <optional>

class Robot;

// Whether the screen a state works on has left the game. A frame caught while the screen changes,
// or under a dialog the robot clicks away at once, may lack it for a moment: only its absence on
// `frames` frames in a row, spanning at least `spanMs` of the robot's clock, counts. Only frames asked
// for after the watch began and after the robot's last tap are judged: an older one shows what came
// before them.
class ScreenAbsence {
public:
    ScreenAbsence(std::int32_t frames, std::int64_t spanMs) : m_frames(frames), m_spanMs(spanMs) {}

    // Judges the frames asked for from now on, and forgets those counted before.
    void Begin();
    // Judges no frame until the next Begin. A state that takes the game off its screen itself (a
    // restart of the game) ends the watch first: the restart's screens say nothing of the game.
    void End() { m_beganAtMs.reset(); }
    // Looks at the robot's current frame; `shows` is asked only of a frame that is judged. True once
    // the screen has been absent long enough, and on each absent frame after.
    bool IsGone(Robot& robot, bool (*shows)(Robot&));

private:
    const std::int32_t m_frames;
    const std::int64_t m_spanMs;
    std::optional<std::int64_t> m_beganAtMs;
    std::int32_t m_absentFrames = 0;
    std::int64_t m_absentSinceMs = 0;
};

// Judges the screen shown (Robot::JudgeScreenState), says in a warning that `absent` does not show but
// that screen does and that `left` is left, and asks for the state of that screen.
void LeaveForTheScreenShown(Robot& robot, const char* absent, const char* left);

// Judges the screen shown when a step of the state `own` did not find `absent` on a screenshot taken
// after its tap. A screen that belongs to another state the robot knows (the raid, the emulator's
// launcher, the white screen) is left as LeaveForTheScreenShown leaves it. The state's own screen, or
// one the robot does not know, stays the step's to count against the game: the state's panels and
// menus are such screens, and the step's blank tap closes them. True when the step ends here and counts
// nothing: the screen was left for, or the robot no longer works (it stopped, or a dialog it knows
// asked for its state).
bool LeaveForAnotherStatesScreen(Robot& robot, EGameState own, const char* absent, const char* left);
