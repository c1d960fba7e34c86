// Every sub-scene and number that the game states look for, on the screen of the stand-in game
// that shows it, through the robot's own recognition, in both game languages.
#include "tests/assistant/robot/RobotSensesSupport.h"
#include "tests/tools/standin-emulator/GameTestSupport.h"

#include "assistant/robot/GameGrid.h"

#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <functional>
#include <map>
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

    cv::Point FirstCentre(const std::string& key)
    {
        SRectList hits;
        return robot->_IsSubSceneMatched(key.c_str(), hits) ? hits.front().Center() : cv::Point(-1, -1);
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

    // Each case on a game of its own, as it starts, in the robot's language.
    void Check(const ScreenCase& c)
    {
        SCOPED_TRACE(c.screen);
        const bool english = player->Model().english;
        player = GamePlayer();
        player->Model().english = english;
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
        {"training", [](GameModel& m) { m.training.page = 0; },
         {"train_ui_identify", "camp_full_troop", "train_unit_barracks", "train_unit_spell", "require_reinforce"},
         {"camp_full", "train_barbarian", "train_cancel", "start_match", "train_uint_unavaliable"},
         {{"training_troop_count", "camp"}, {"training_troop_count_eng", "camp"}}},
        {"training",
         [](GameModel& m) {
             m.training.page = 1;
             m.army.troops["archer"] -= 40;
             m.army.Queue(0, 2, 30, m.village.stores);
             m.army.Queue(0, 1, 10, m.village.stores);
             m.army.buildings[4].available = false;
         },
         {"train_ui_identify", "train_barbarian", "train_cancel", "train_uint_unavaliable"},
         {"camp_full", "camp_full_troop", "train_minion", "train_lightning"},
         {{"training_troop_count", "camp"}}},
        {"training",
         [](GameModel& m) {
             m.training.page = 5;
             m.army.buildings[4].available = false;
         },
         {"train_minion_gray"}, {"train_minion", "train_barbarian"}, {}},
        {"training", [](GameModel& m) { m.training.page = 7; }, {"train_lightning"}, {"train_poison"}, {}},
        {"training", [](GameModel& m) { m.training.page = 8; }, {"train_poison"}, {"train_lightning"}, {}},
        {"chat",
         [](GameModel& m) {
             m.chat.requests = {{{"donate_archer"}, false, false, 5, 0},
                                {{"donate_giant", "donate_star"}, false, false, 10, 0},
                                {{"donate_hog"}, false, true, 5, 0},
                                {{"join_clan_quillfern"}, true, false, 0, 0}};
         },
         {"chat_button_collap", "donate", "join_clan_deny"},
         {"chat_button", "donate_panel", "start_match"},
         {}},
        {"donate", [](GameModel&) {}, {"donate_panel", "donate_provide_archer", "donate_provide_giant"},
         {"donate_provide_dragon", "donate_provide_pekka"}, {}},
        {"menu", [](GameModel& m) { m.selection = {Standin::Game::Selection::EKind::eBuilding, 1}; },
         {"building_info", "upgrade_building", "boost", "boost_same"}, {"reload_traps", "upgrade_wall_gold_8"}, {}},
        {"menu",
         [](GameModel& m) {
             m.selection = {Standin::Game::Selection::EKind::eBuilding, 0};
             m.village.trapsSpent = true;
         },
         {"building_info", "upgrade_building", "reload_traps"}, {"boost", "reload_xbow"}, {}},
        {"menu", [](GameModel& m) { m.selection = {Standin::Game::Selection::EKind::eWall, 0}; },
         {"building_info", "upgrade_wall_gold_8", "upgrade_wall_elixir_8"}, {"upgrade_building", "upgrade_wall_gold_9"}, {}},
        {"dialog",
         [](GameModel& m) {
             m.selection = {Standin::Game::Selection::EKind::eWall, 20, Standin::Game::Selection::EAsk::eWallGold};
         },
         {"upgrade_building_confirm_gold"}, {"upgrade_building_confirm_elixir", "use_gem_confirm"},
         {{"upgrade_building_gold_elixir_confirm", "upgradeCost"}}},
        {"dialog",
         [](GameModel& m) {
             m.selection = {Standin::Game::Selection::EKind::eBuilding, 8, Standin::Game::Selection::EAsk::eUpgrade};
         },
         {"upgrade_building_confirm_darkelixir"}, {"upgrade_building_confirm_gold"},
         {{"upgrade_building_darkelixir_confirm", "upgradeCost"}}},
        {"dialog",
         [](GameModel& m) {
             m.selection = {Standin::Game::Selection::EKind::eBuilding, 1, Standin::Game::Selection::EAsk::eBoost};
         },
         {"use_gem_confirm"}, {"goto_shop"}, {}},
        {"dialog",
         [](GameModel& m) {
             m.village.gems = 0;
             m.selection = {Standin::Game::Selection::EKind::eBuilding, 1, Standin::Game::Selection::EAsk::eBoost};
         },
         {"goto_shop"}, {"use_gem_confirm"}, {}},
        {"dialog",
         [](GameModel& m) {
             m.selection = {Standin::Game::Selection::EKind::eBuilding, 0, Standin::Game::Selection::EAsk::eRearmTraps};
         },
         {"generic_dialog_confirm"}, {"use_gem_confirm"}, {}},
        {"attackpanel", [](GameModel&) {}, {"find_a_match"}, {"match_next"}, {{"one_match_cost", "searchCost"}}},
        {"shielddialog", [](GameModel&) {}, {"shield_is_active"}, {"find_a_match"}, {}},
        {"clouds", [](GameModel&) {}, {}, {"combat_abort", "match_next", "available_loot_gold_icon"}, {}},
        {"clouds", [](GameModel& m) { m.buttonsOnClouds = true; }, {"combat_abort", "match_next"},
         {"available_loot_gold_icon", "available_loot_de"}, {}},
        {"needrest", [](GameModel&) {}, {"abnormal_needrest"}, {"abnormal_anotherdevice"}, {}},
        {"disconnected", [](GameModel&) {}, {"abnormal_disconnected"}, {"abnormal_needrest"}, {}},
        {"notactive", [](GameModel&) {}, {"abnormal_not_active"}, {}, {}},
        {"connectfailed", [](GameModel&) {}, {"abnormal_connect_failed"}, {}, {}},
        {"loginfailed", [](GameModel&) {}, {"abnormal_login_failed"}, {}, {}},
        {"outofsync", [](GameModel&) {}, {"abnormal_synchronize"}, {}, {}},
        {"rating", [](GameModel&) {}, {"abnormal_score"}, {}, {}},
        {"anotherdevice", [](GameModel&) {}, {"abnormal_anotherdevice"}, {"abnormal_maintenance"}, {}},
        {"maintenance", [](GameModel&) {}, {"abnormal_maintenance"}, {}, {}},
        {"gamestopped", [](GameModel&) {}, {"abnormal_coc_stopped"}, {}, {}},
        {"attacked", [](GameModel&) {}, {"under_attack"}, {"under_attack_backhome", "start_match"}, {}},
        {"attackended", [](GameModel&) {}, {"under_attack_backhome", "under_attack_end_woman"}, {"under_attack"}, {}},
        {"desktop", [](GameModel&) {}, {"COCLogo", "show_bs_desktop", "show_bs_task_list"}, {"start_match"}, {}},
        {"tasklist_remove", [](GameModel&) {}, {"coc_logo_task", "task_remove_eng"}, {"COCLogo"}, {}},
    };
}

// A search's base: every template the game placed is found as often as it was placed, and the
// fillings under collectors and dark storages count as the search counts them.
int CountUnder(Robot& robot, const Standin::Game::Placed& building, int firstRow, int rows,
               const std::function<bool(int, int, int)>& counts)
{
    const int column = building.rect.x + building.rect.width / 2;
    int counted = 0;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (robot.GetPixelRGB({column, row}, red, green, blue) && counts(red, green, blue))
            ++counted;
    }
    return counted;
}

TEST_F(GameScreensTest, TheSearchShowsEveryPieceOfTheGeneratedBaseWhereTheSearchLooksForIt)
{
    const auto pink = [](int r, int g, int b) { return std::abs(r - b) < 25 && r > 100 && g >= 41 && g <= 99 && b > 100; };
    const auto dark = [](int r, int g, int b) { return std::abs(r - g) < 25 && r < 90 && g < 90 && b < 110; };
    GameModel& model = player->Model();
    model.Advance(now);
    model.village.stores.amount[0] = 5000000;
    // The first two bases and the first with more than 100 walls.
    bool sawWalls = false;
    for (int base = 0; base < 30 && !sawWalls; ++base) {
        model.Act("search");
        const Standin::Game::Base& shown = *model.search.base;
        if (base >= 2 && shown.walls.size() <= 100)
            continue;
        SCOPED_TRACE("base " + std::to_string(base) + " town hall " + std::to_string(shown.townHallLevel));
        ShowGame("matching");
        std::map<std::string, int> placed;
        for (const auto* list : {&shown.buildings, &shown.walls, &shown.decorations})
            for (const Standin::Game::Placed& p : *list)
                ++placed[p.key];
        for (const auto& [key, count] : placed) {
            SRectList hits;
            EXPECT_TRUE(robot->_IsSubSceneMatched(key.c_str(), hits)) << key;
            EXPECT_EQ(hits.size(), static_cast<std::size_t>(count)) << key;
        }
        sawWalls = sawWalls || shown.walls.size() > 100;
        for (const Standin::Game::Placed& b : shown.buildings) {
            if (b.type == 39) {
                EXPECT_EQ(CountUnder(*robot, b, b.rect.br().y - 2, 12, pink) >= 5, b.filled) << b.key;
            }
            if (b.type == 44) {
                EXPECT_EQ(CountUnder(*robot, b, b.rect.br().y, 15, dark) >= 11, b.filled) << b.key;
            }
        }
        for (const char* key : {"combat_abort", "match_next", "available_loot_gold_icon"})
            EXPECT_TRUE(Matched(key)) << key;
        EXPECT_EQ(Matched("available_loot_de"), shown.hasDarkElixir);
        EXPECT_EQ(robot->Recognition("available_loot_gold", true).c_str(), std::to_string(shown.gold));
        EXPECT_EQ(robot->Recognition("available_loot_elixir", true).c_str(), std::to_string(shown.elixir));
        if (shown.hasDarkElixir) {
            EXPECT_EQ(robot->Recognition("available_loot_darkelixir", true).c_str(), std::to_string(shown.darkElixir));
            EXPECT_EQ(robot->Recognition("available_loot_cups", true).c_str(), std::to_string(shown.trophiesWin));
        } else {
            EXPECT_EQ(robot->Recognition("available_loot_cups_no_de", true).c_str(), std::to_string(shown.trophiesWin));
        }
    }
    EXPECT_TRUE(sawWalls) << "no base of more than 100 walls among these";
}

// The troop count above a card as the troop bar's reader takes it: the first character read is the
// "x", which it turns into a blank.
int CardCount(Robot& robot, const SRect& card)
{
    const SRect label(card.left, 529, card.right, 549);
    std::string text = robot.Recognition("combat_icon_troop_count", true, &label).c_str();
    if (!text.empty())
        text[0] = ' ';
    return std::atoi(text.c_str());
}

TEST_F(GameScreensTest, ABattleShowsItsCardsWithTheirCountsTheButtonsOfItsStarsAndEndsOnTheResult)
{
    GameModel& model = player->Model();
    model.Advance(now);
    model.Act("search");
    model.army.castle = {{"wizard", 2}};
    ShowGame("matching");
    EXPECT_TRUE(Matched("combat_icon_bk")) << "the heroes wait on the bar during the search";
    const auto expectCounts = [&] {
        for (const auto& [name, count] : Standin::Game::TroopBar(model.army, model.battle)) {
            SRectList hits;
            ASSERT_TRUE(robot->_IsSubSceneMatched(("combat_icon_" + name).c_str(), hits)) << name;
            if (count >= 0) {
                EXPECT_EQ(CardCount(*robot, hits.front()), count) << name;
            }
        }
    };
    expectCounts();
    SRectList castle;
    ASSERT_TRUE(robot->_IsSubSceneMatched("combat_icon_castle", castle));
    int band = 0;
    for (int x = castle.front().left; x < castle.front().right; ++x) {
        int r = 0;
        int g = 0;
        int b = 0;
        robot->GetPixelRGB({x, 556}, r, g, b);
        band += r >= 119 && r <= 139 && g >= 176 && g <= 194 && b >= 221 && b <= 234 ? 1 : 0;
    }
    EXPECT_GT(band, castle.front().Width() * 9 / 10) << "the castle card's light-blue row";

    model.battle.selected = "archer";
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(model.battle.Drop({400, 6}, *model.search.base, model.army, now));
    model.Changed();
    ShowGame("battle");
    expectCounts();
    EXPECT_TRUE(Matched("combat_give_up"));
    EXPECT_FALSE(Matched("combat_one_star"));
    EXPECT_FALSE(Matched("match_next"));
    model.battle.destruction = 60;
    model.battle.takenGold = 123456;
    model.Changed();
    ShowGame("battle");
    EXPECT_TRUE(Matched("combat_abort"));
    EXPECT_TRUE(Matched("combat_one_star"));
    EXPECT_EQ(robot->Recognition("available_loot_gold", true).c_str(), std::to_string(model.search.base->gold - 123456));
    EXPECT_EQ(robot->Recognition("my_gold_combat", true).c_str(),
              std::to_string(model.village.stores[Standin::Game::Currency::eGold] + 123456));

    // The king on the field: his card turns to his ability's and his health bar shrinks as he fights.
    model.battle.selected = "bk";
    ASSERT_TRUE(model.battle.Drop({400, 6}, *model.search.base, model.army, model.Now()));
    const auto greenUnderKing = [&] {
        SRectList king;
        EXPECT_TRUE(robot->_IsSubSceneMatched("combat_icon_bk_large", king));
        int green = 0;
        for (int x = king.front().left; x < king.front().right; ++x) {
            int r = 0;
            int g = 0;
            int b = 0;
            robot->GetPixelRGB({x, 527}, r, g, b);
            green += r < 80 && g > 190 && b < 6 ? 1 : 0;
        }
        return green;
    };
    model.Changed();
    ShowGame("battle");
    EXPECT_FALSE(Matched("combat_icon_bk"));
    EXPECT_EQ(greenUnderKing(), 40);
    model.Advance(model.Now() + 50 * Standin::Game::Battle::kHeroMsPerPercent);
    ShowGame("battle");
    EXPECT_EQ(greenUnderKing(), 20);

    model.battle.takenGold = 123456;
    model.Changed();
    ShowGame("result");
    EXPECT_TRUE(Matched("combat_end"));
    EXPECT_TRUE(Matched("combat_result_success"));
    EXPECT_EQ(Matched("combat_result_darkelixir"), model.search.base->hasDarkElixir);
    EXPECT_EQ(robot->Recognition("loot_gold", true).c_str(), std::string("123456"));
    EXPECT_EQ(robot->Recognition("bonus_gold", true).c_str(), std::string("12345"));
    EXPECT_EQ(robot->Recognition(model.search.base->hasDarkElixir ? "loot_cups" : "loot_darkelixir", true).c_str(),
              std::to_string(model.search.base->trophiesWin));
}

// The Christmas look of the game shows the Christmas images of the templates that have them, which
// the robot finds once its Christmas setting is on, and only then.
TEST_F(GameScreensTest, TheChristmasLookShowsTheChristmasImagesWhereTheTableHasThem)
{
    const char* keys[] = {"start_match", "train_ui_button", "shop_label"};
    for (const bool christmas : {true, false}) {
        SCOPED_TRACE(christmas ? "Christmas" : "plain");
        app.settings.sys.christmasVersion = christmas;
        ASSERT_TRUE(robot->ReloadDataFor(0x10));
        for (const bool gameChristmas : {true, false}) {
            player->Model().christmas = gameChristmas;
            player->Model().Changed();
            ShowGame("village");
            for (const char* key : keys)
                EXPECT_EQ(Matched(key), christmas == gameChristmas) << key << (gameChristmas ? " on the Christmas game" : "");
            EXPECT_TRUE(Matched("attack_label")) << "no Christmas image: the same in both looks";
        }
    }
}

// The donate states read a request's text in the rectangle above its Donate button, and a join
// request's above its deny button, whose accept button lies 100 pixels to the right.
TEST_F(GameScreensTest, RequestTextsLieWhereTheDonateStatesReadThemAndTheDonateWindowWhereTheyClick)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        UseLanguage(english);
        GameModel& model = player->Model();
        std::vector<std::string> journal;
        model.journal.SetSink([&journal](const std::string& line) { journal.push_back(line.substr(line.find(' ') + 1)); });
        model.chat.requests = {{{"donate_archer"}, false, false, 5, 0},
                               {{"donate_giant", "donate_star"}, false, false, 10, 0},
                               {{"donate_hog"}, false, true, 5, 0},
                               {{"join_clan_quillfern"}, true, false, 0, 0}};
        model.Changed();
        ShowGame("chat");
        SRectList donates;
        ASSERT_TRUE(robot->_IsSubSceneMatched("donate", donates));
        ASSERT_EQ(donates.size(), 3u);
        const std::string lang = english ? "eng_" : "cn_";
        const std::vector<std::vector<std::string>> texts = {
            {lang + "donate_archer"}, {lang + "donate_giant", lang + "donate_star"},
            {english ? "eng_donate_hog" : "cht_donate_hog"}};
        for (std::size_t i = 0; i < donates.size(); ++i) {
            const SRect& hit = donates[i];
            const SRect text(hit.left - 75, hit.top - 55, hit.right + 85, hit.top - 10);
            for (const std::string& key : texts[i]) {
                SRectList hits;
                EXPECT_TRUE(robot->_IsSubSceneMatchedInRect(key.c_str(), text, hits)) << key;
            }
            SRectList wrong;
            EXPECT_FALSE(robot->_IsSubSceneMatchedInRect((lang + "donate_wizard").c_str(), text, wrong));
        }
        SRectList deny;
        ASSERT_TRUE(robot->_IsSubSceneMatched("join_clan_deny", deny));
        const SRect joinText(deny.front().left - 30, deny.front().top - 60, deny.front().right + 100,
                             deny.front().bottom - 45);
        SRectList hits;
        EXPECT_TRUE(robot->_IsSubSceneMatchedInRect((lang + "join_clan_quillfern").c_str(), joinText, hits));

        // The open click, 30 left of the Donate button's centre, opens the window of that request.
        const cv::Point open = donates[1].Center() - cv::Point(30, 0);
        player->OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(open.x, open.y)}, now);
        player->OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(open.x, open.y)}, now);
        EXPECT_EQ(player->CurrentScreen(), "donate");
        EXPECT_EQ(model.donateWindow.request, 1u);
        // A giant (5) twice fills the request of 10, which then leaves the chat.
        SRectList giant;
        ShowGame("donate");
        ASSERT_TRUE(robot->_IsSubSceneMatched("donate_provide_giant", giant));
        const cv::Point centre = FirstCentre("donate_panel");
        EXPECT_EQ(giant.front().Center(), centre + cv::Point(150, 50));
        for (int i = 0; i < 7; ++i) {
            const cv::Point at = giant.front().Center();
            player->OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(at.x, at.y)}, now);
            player->OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(at.x, at.y)}, now);
        }
        EXPECT_EQ(model.army.troops["giant"], 6) << "two given, the other clicks found the request filled";
        EXPECT_EQ(journal, (std::vector<std::string>{"donate giant 5", "donate giant 5"}));
        EXPECT_EQ(model.chat.requests.size(), 3u);
        const cv::Point close(60, donates[1].Center().y);
        player->OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(close.x, close.y)}, now);
        player->OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(close.x, close.y)}, now);
        EXPECT_EQ(player->CurrentScreen(), "chat");
        player = GamePlayer();
    }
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

namespace {

// The deploy area as the combat state marks it: the red channel blurred 13 x 13 and cut at 168, the
// green channel blurred 7 x 7 and cut at 160; a drop point moves inward while the red mask is clear
// there and, from the fourth step on, the green mask too.
TEST(GameDeployArea, TheRedLineSurvivesTheBlurAndStopsTheStepsInwardOnTheGrassOutsideIt)
{
    auto player = GamePlayer(2);
    GameModel& model = player->Model();
    model.Advance(0);
    for (int base = 0; base < 6; ++base) {
        model.Act("search");
        const Standin::Game::Base& shown = *model.search.base;
        SCOPED_TRACE("base " + std::to_string(base) + ", red line " + std::to_string(shown.redLine));
        player->Show("matching", 0);
        cv::Mat bgr;
        cv::cvtColor(player->Frame(), bgr, cv::COLOR_BGRA2BGR);
        cv::Mat channels[3];
        cv::split(bgr, channels);
        cv::Mat red = channels[2].clone();
        cv::Mat green;
        cv::blur(channels[1], green, {7, 7});
        cv::threshold(green, green, 160, 255, cv::THRESH_BINARY_INV);
        // Decorations are painted out of the way, tombs in as blocks.
        std::vector<cv::Rect> tombs;
        for (const Standin::Game::Placed& decoration : shown.decorations) {
            const bool tomb = decoration.key == "deco_tomb";
            red(decoration.rect).setTo(tomb ? 255 : 0);
            green(decoration.rect).setTo(tomb ? 255 : 0);
            if (tomb)
                tombs.push_back(decoration.rect);
        }
        cv::blur(red, red, {13, 13});
        cv::threshold(red, red, 168, 255, cv::THRESH_BINARY);
        const auto at = [](const cv::Mat& mask, cv::Point p) {
            return p.x >= 0 && p.y >= 0 && p.x < mask.cols && p.y < mask.rows ? mask.at<unsigned char>(p) : 0;
        };
        // Points along the four edges, moving inward, away from the corners.
        struct Edge {
            cv::Point start;
            cv::Point step;
        };
        for (int along = 12; along <= 32; along += 4) {
            const Edge edges[] = {{{along, 0}, {0, 1}}, {{44, along}, {-1, 0}}, {{along, 44}, {0, -1}}, {{0, along}, {1, 0}}};
            for (const Edge& edge : edges) {
                int inward = 15;
                for (int t = 0; t < 15; ++t) {
                    const cv::Point screen = GameGridToScreen(edge.start + edge.step * t);
                    if (at(red, screen) != 0 || (t > 2 && at(green, screen) != 0)) {
                        inward = t == 0 ? 0 : t - 1;
                        break;
                    }
                }
                const cv::Point dropped = GameGridToScreen(edge.start + edge.step * inward);
                bool pastTomb = false;
                for (int t = 0; t < shown.redLine; ++t) {
                    for (const cv::Rect& tomb : tombs)
                        pastTomb = pastTomb || tomb.contains(GameGridToScreen(edge.start + edge.step * t));
                }
                if (!pastTomb) {
                    EXPECT_GE(inward, shown.redLine - 2) << edge.start;
                }
                EXPECT_LE(inward, shown.redLine - 1) << edge.start;
                if (dropped.y < 522) {
                    EXPECT_TRUE(shown.InDeployArea(dropped)) << edge.start << " moved " << inward;
                }
                // One step further the game refuses the drop.
                EXPECT_FALSE(shown.InDeployArea(GameGridToScreen(edge.start + edge.step * (shown.redLine + 1))));
            }
        }
    }
}

} // namespace
