#include "tests/assistant/app/FaultHold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const FaultKind& Kind(std::string_view name)
{
    const std::span<const FaultKind> kinds = AllFaultKinds();
    return *std::find_if(kinds.begin(), kinds.end(), [&](const FaultKind& kind) { return kind.name == name; });
}

// One look of the run at the game: the game's time since the fault came, the screens the game showed
// since the look before, and whether the robot had turned away from playing.
struct Look {
    std::chrono::milliseconds sinceOn;
    const char* screens;
    bool turnedAway = false;
};

} // namespace

// A fault meant for a moment of the game stays on until that moment, however late it came within the
// phase limit; one that never came ends the fault, with words that name the moment.
TEST(FaultHoldTest, AFaultStaysOnUntilItsMomentCameWithinThePhaseLimit)
{
    struct Case {
        const char* what;
        const char* fault;
        // The fault stays on through each look but the last.
        std::vector<Look> looks;
        bool met;
        const char* missed;
    };
    const Case cases[] = {
        {"the dialog over the base, switched on as the robot zoomed out: a base shown only after 40 s",
         "dialog-over-base",
         {{0s, ""},
          {35s, "screen attackpanel\nscreen clouds\nscreen matching\n"},
          {40s, "fault dialog-over-base\nscreen dialogoverbase\n"}},
         true,
         ""},
        {"the dialog over the base, no base shown within the phase limit",
         "dialog-over-base",
         {{0s, "screen village\n"}, {29min, "screen attackpanel\n"}, {30min, ""}},
         false,
         "a base shown for its 2 s never came within 1800 s of the game's time"},
        {"a slow search beginning after 3 minutes, its clouds lasting past its hold",
         "slow-search",
         {{0s, ""}, {3min, "screen attackpanel\nscreen clouds\n"}, {5min + 1s, ""}, {5min + 20s, "screen matching\n"}},
         true,
         ""},
        {"the white screen, its search's clouds cleared by the robot turning away",
         "white-screen",
         {{0s, "screen attackpanel\nscreen clouds\n"}, {50s, "screen tasklist\n", true}},
         true,
         ""},
        {"the white screen, no search within the phase limit",
         "white-screen",
         {{0s, ""}, {30min, "screen village\n"}},
         false,
         "a search never came within 1800 s of the game's time"},
        {"the white screen, its search's clouds never gone",
         "white-screen",
         {{0s, "screen clouds\n"}, {11min, ""}, {30min, ""}},
         false,
         "the end of its search's clouds never came within 1800 s of the game's time"},
        {"the server's stall, meant for no moment: its hold", "server stall", {{0s, ""}, {59s, ""}, {60s, ""}}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultHold hold(Kind(c.fault), 30min);
        std::string log;
        for (std::size_t look = 0; look < c.looks.size(); ++look) {
            log += c.looks[look].screens;
            EXPECT_EQ(hold.StaysOn(c.looks[look].sinceOn, log, c.looks[look].turnedAway), look + 1 < c.looks.size())
                << "look " << look;
        }
        EXPECT_EQ(hold.Met(), c.met);
        EXPECT_EQ(hold.Missed(), c.missed);
    }
}
