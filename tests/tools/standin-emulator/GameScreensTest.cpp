// Every sub-scene and number that the game states look for, on the screen of the stand-in game
// that shows it, through the robot's own recognition, in both game languages.
#include "tests/assistant/robot/RobotSensesSupport.h"
#include "tests/tools/standin-emulator/GameTestSupport.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <sstream>

namespace {

using Standin::Game::GameModel;

struct ScreenCase {
    std::string screen;
    std::function<void(GameModel&)> prepare; // the game brought to what the screen should show
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    // Number areas and the game's value each must read back as (blanks dropped).
    std::vector<std::pair<std::string, std::string>> numbers;
};

// A reading with every run of blanks made one, as the states split it.
std::string Simplified(const std::string& text)
{
    std::istringstream words(text);
    std::string simplified;
    for (std::string word; words >> word;)
        simplified += (simplified.empty() ? "" : " ") + word;
    return simplified;
}

std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

class GameScreensTest : public RobotSensesTest {
protected:
    void ShowGame(const std::string& screen)
    {
        ASSERT_TRUE(player->Show(screen, now));
        cv::Mat bgr;
        cv::cvtColor(player->Frame(), bgr, cv::COLOR_BGRA2BGR);
        robot->scene = std::make_shared<GameScene>(bgr);
    }

    bool Matched(const std::string& key)
    {
        SRectList hits;
        return robot->_IsSubSceneMatched(key.c_str(), hits);
    }

    void UseLanguage(bool english)
    {
        app.gameLanguage = english ? 1 : 0;
        ASSERT_TRUE(robot->ReloadDataFor(0x01));
        player->Model().english = english;
        player->Model().Changed();
    }

    void Check(const ScreenCase& c)
    {
        SCOPED_TRACE(c.screen);
        if (c.prepare) {
            c.prepare(player->Model());
            player->Model().Changed();
        }
        ShowGame(c.screen);
        for (const std::string& key : c.shown)
            EXPECT_TRUE(Matched(key)) << key << " not found";
        for (const std::string& key : c.notShown)
            EXPECT_FALSE(Matched(key)) << key << " found";
        for (const auto& [area, value] : c.numbers) {
            const Datagen::NumberAreaDescription* desc = Datagen::FindNumberArea(area);
            ASSERT_NE(desc, nullptr) << area;
            const std::string expected = player->Model().Text(value).value_or("(no value " + value + ")");
            if (desc->force)
                EXPECT_EQ(Simplified(robot->RecognitionForce(area.c_str(), false).c_str()), expected) << area;
            else
                EXPECT_EQ(robot->Recognition(area.c_str(), true).c_str(), WithoutBlanks(expected)) << area;
        }
    }

    std::unique_ptr<Standin::ScenarioPlayer> player = GamePlayer();
    std::int64_t now = 1000;
};

std::vector<ScreenCase> Cases()
{
    const std::vector<std::string> villageNumbers = {"my_gold", "my_elixr", "my_darkelixr", "my_gems",
                                                     "my_trophy_20150415", "free_worker_count"};
    return {
        {"village",
         [](GameModel& m) {
             m.chat.unseen = true;
             // A collector with a little and one brimming.
             m.village.collectors[0].stored = m.village.collectors[0].capacity / 5;
             m.village.collectors[2].stored = m.village.collectors[2].capacity;
             m.village.collectors[4].stored = m.village.collectors[4].capacity;
         },
         {"start_match", "attack_label", "train_ui_button", "shop_label", "chat_button", "th_9", "gather_gold",
          "gather_elixir_1", "gather_darkelixir", "wall_8", "wall_6_l", "wall_7", "wall_9_c", "wall_10_c"},
         {"find_a_match", "match_next", "combat_end", "chat_button_collap", "train_ui_identify", "gather_gold_1",
          "gather_elixir", "abnormal_needrest", "under_attack", "building_info"},
         {{"my_gold", "gold"}, {"my_elixr", "elixir"}, {"my_darkelixr", "darkElixir"}, {"my_gems", "gems"},
          {"my_trophy_20150415", "trophies"}, {"free_worker_count", "freeBuilders"}}},
        {"village", [](GameModel& m) { m.chat.unseen = false; }, {"start_match"}, {"chat_button"}, {}},
    };
}

TEST_F(GameScreensTest, EveryKeyAndNumberTheStatesUseIsRecognisedWhereTheGameShowsItInBothLanguages)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        UseLanguage(english);
        for (const ScreenCase& c : Cases())
            Check(c);
    }
}

} // namespace
