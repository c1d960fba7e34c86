#include "tests/assistant/states/StateGameMatchingSupport.h"

namespace {

using namespace std::chrono_literals;

const cv::Point kPanelClose(765, 28);

HandMadeBase RichBase()
{
    return HandMadeBase(9).Loot(400000, 350000, 2000);
}

} // namespace

TEST_F(StateGameMatchingTest, AMatchingBaseIsAttackedWithWhatTheSearchFoundOnIt)
{
    StartSearch(Planned({RichBase().Made()}));
    EXPECT_EQ(robot->restartGameCount, 0);
    EXPECT_EQ(PassUntilLeaving(), eGameCombat);
    EXPECT_EQ(robot->matchKind, 0x1u);
    EXPECT_EQ(robot->targetGold, 400000);
    EXPECT_EQ(robot->targetElixir, 350000);
    EXPECT_EQ(robot->targetDarkElixir, 2000);
    EXPECT_EQ(robot->searchCount, 1);
    EXPECT_EQ(robot->searchGoldSpent, 750);
    EXPECT_TRUE(Logged("Resource matched"));
    EXPECT_EQ(Search().ConditionsText(), "M&Combat; For Res: All");
}
