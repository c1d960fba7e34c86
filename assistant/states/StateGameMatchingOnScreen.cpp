// The search on the screen. A dialog may end the search before a base was judged: clicked away, it
// sends the game back to the village, and the search would wait for a base there until its white-screen
// time-out restarted the game. So every frame is looked at for the search's own screens, and one that
// shows neither for a while takes the robot to the state of what the screen shows instead.
#include "assistant/states/StateGameMatching.h"

#include "assistant/robot/Robot.h"

#include <algorithm>

namespace {

// The clouds between two bases have no mark of their own: the game's view is pale all over, but for
// the odd button over them. They are sampled on a grid over the view, above the bar below it.
constexpr int kCloudsGridStep = 100;
constexpr int kCloudsGridColumns = 8;
constexpr int kCloudsGridRows = 6;
constexpr int kPaleChannel = 200;
constexpr int kPalePointsOfFour = 3;

bool CloudsShown(Robot& robot)
{
    int pale = 0;
    for (int column = 0; column < kCloudsGridColumns; ++column) {
        for (int row = 0; row < kCloudsGridRows; ++row) {
            const cv::Point point((column * 2 + 1) * kCloudsGridStep / 2, (row * 2 + 1) * kCloudsGridStep / 2);
            int red = 0;
            int green = 0;
            int blue = 0;
            if (robot.GetPixelRGB(point, red, green, blue) && std::min({red, green, blue}) >= kPaleChannel)
                ++pale;
        }
    }
    return pale * 4 >= kCloudsGridColumns * kCloudsGridRows * kPalePointsOfFour;
}

} // namespace

bool StateGameMatching::_SearchShows(Robot& robot)
{
    // A base, or clouds that show the result screen's buttons, have one of them.
    return CloudsShown(robot) || robot.IsSubSceneMatched("match_next") || robot.IsSubSceneMatched("combat_abort");
}

bool StateGameMatching::_SearchStartShows(Robot& robot)
{
    return robot.IsSubSceneMatched("find_a_match") || robot.IsSubSceneMatched("shield_is_active");
}
