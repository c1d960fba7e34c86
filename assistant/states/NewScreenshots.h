#pragma once

#include <cstdint>

class Robot;

// The screenshots a waiting state checks, each once: only one asked for since the state began and
// newer than the last it checked shows how the game is getting on. On a loaded machine screenshots
// come late, and a wait that counted its checks without them gave up on a game that was still
// loading or returning; a hook that never answers is the screenshots' own failure counting's.
class NewScreenshots {
public:
    // The state begins: screenshots asked for from now on count.
    void Begin(const Robot& robot);
    // Whether the robot holds a screenshot to check; the first time in a row it does not, says so
    // under the wait's name ("Waiting game starts").
    bool Arrived(const Robot& robot, const char* waiting);

private:
    std::int64_t m_beganAtMs = 0;
    std::uint64_t m_lastChecked = 0;
    bool m_toldNone = false;
};
