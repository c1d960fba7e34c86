#pragma once

#include "assistant/robot/EGameState.h"

#include <cstdint>
#include <optional>

class Robot;

// Whether the screen a state works on has left the game. A frame caught while the screen changes,
// or under a dialog the robot clicks away at once, may lack it for a moment: only its absence on
// `frames` frames in a row, spanning at least `spanMs` of unstarved time (Tamsel::UnstarvedMilliseconds),
// counts. Only frames asked for after the watch began and after the robot's last tap are judged: an
// older one shows what came before them. Nor does a frame asked for after the tap show that the game took it:
// the emulator takes input and answers screenshots apart, so while the screen the tap was made on
// still shows, the game may not have taken it yet.
class ScreenAbsence {
public:
    // How long a watch begun after a tap takes the screen the tap was made on for one the game has
    // not left yet, in unstarved time after the robot's last tap: beyond it, the tap was lost.
    static constexpr std::int64_t kTapTakenWithinMs = 10000;

    ScreenAbsence(std::int32_t frames, std::int64_t spanMs) : m_frames(frames), m_spanMs(spanMs) {}

    // Judges the frames asked for from now on, and forgets those counted before.
    void Begin();
    // As Begin, after the tap that should bring the state's screen, made on the screen `tapped`
    // sees: frames that still show it are not judged until one has shown the game without it, or
    // kTapTakenWithinMs after the robot's last tap.
    void Begin(bool (*tapped)(Robot&));
    // Judges no frame until the next Begin. A state that takes the game off its screen itself (a
    // restart of the game) ends the watch first: the restart's screens say nothing of the game.
    void End() { m_beganAtMs.reset(); }
    // Looks at the robot's current frame; `shows` is asked only of a frame that is judged. True once
    // the screen has been absent long enough, and on each absent frame after.
    bool IsGone(Robot& robot, bool (*shows)(Robot&));

private:
    // Whether the frame still shows the screen the tap was made on, within the time the game is given
    // to take it.
    bool _BeforeTheTap(Robot& robot);

    const std::int32_t m_frames;
    const std::int64_t m_spanMs;
    std::optional<std::int64_t> m_beganAtMs;
    // The screen the tap was made on, until a frame has shown the game without it.
    bool (*m_tapped)(Robot&) = nullptr;
    bool m_saidBeforeTheTap = false;
    std::int32_t m_absentFrames = 0;
    // The first absent frame's stamp, in unstarved time.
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
