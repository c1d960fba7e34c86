#include "tools/standin-emulator/Scenario.h"

#include "tools/datagen/ScreenComposer.h"
#include "tools/standin-emulator/StandinHome.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include "tools/datagen/SceneArt.h"

#include <fstream>
#include <set>

namespace {

using Platform::MakePointLParam;
using Platform::WindowMessage;
using Standin::Scenario;
using Standin::ScenarioPlayer;

Scenario Startup()
{
    std::string error;
    std::optional<Scenario> scenario = Scenario::Load(STANDIN_SCENARIO_DIR "/startup.json", error);
    if (!scenario)
        throw std::runtime_error(error);
    return *scenario;
}

WindowMessage Button(std::uint32_t message, cv::Point at)
{
    return {message, 0, MakePointLParam(at.x, at.y)};
}

cv::Point CentreOf(const char* key)
{
    const cv::Rect place = Datagen::FindSubScene(key)->place;
    return {place.x + place.width / 2, place.y + place.height / 2};
}

class ScenarioPlayerTest : public ::testing::Test {
protected:
    // A click (or press) of the length at a point, as the robot posts it.
    bool Press(cv::Point at, std::int64_t heldMs, std::uint32_t down = Platform::WM_LBUTTONDOWN)
    {
        player.OnMessage(Button(down, at), now);
        now += heldMs;
        return player.OnMessage(Button(down + 1, at), now);
    }
    bool Key(std::uint64_t key) { return player.OnMessage({Platform::WM_KEYDOWN, key, 0}, now); }

    std::set<std::string> mapped;
    std::int64_t now = 1000;
    ScenarioPlayer player{Startup(), [this](const std::string& package) { return mapped.contains(package); }};
};

TEST_F(ScenarioPlayerTest, TheGameStartsFromItsIconLoadsAndZoomsOutOnlyWithItsKeyMapping)
{
    EXPECT_EQ(player.CurrentScreen(), "desktop");
    EXPECT_FALSE(Press({5, 5}, 80));
    EXPECT_TRUE(Press(CentreOf("COCLogo"), 80));
    EXPECT_EQ(player.CurrentScreen(), "loading");
    EXPECT_EQ(player.RunningPackage(), "com.supercell.clashofclans");

    now += 3999;
    EXPECT_FALSE(player.OnTime(now));
    now += 1;
    EXPECT_TRUE(player.OnTime(now));
    EXPECT_EQ(player.CurrentScreen(), "village_near");

    EXPECT_FALSE(Key(Platform::VK_DOWN)) << "no key-mapping file for the package";
    EXPECT_FALSE(Key(Platform::VK_UP));
    mapped.insert("com.supercell.clashofclans.qihoo");
    EXPECT_FALSE(Key(Platform::VK_DOWN)) << "another package's file does not count";
    mapped.insert("com.supercell.clashofclans");
    EXPECT_TRUE(Key(Platform::VK_DOWN));
    EXPECT_EQ(player.CurrentScreen(), "village");

    // A game started by the tool runs its own package.
    player.StartGame("com.supercell.clashofclans.uc", now);
    now += 4000;
    player.OnTime(now);
    EXPECT_FALSE(Key(Platform::VK_DOWN));
    // The wheel, turned towards the user with Control, zooms out whatever the key mapping.
    EXPECT_FALSE(player.OnMessage({Platform::WM_MOUSEWHEEL, Platform::MakeWheelWParam(120, Platform::MK_CONTROL), 0}, now));
    EXPECT_TRUE(player.OnMessage({Platform::WM_MOUSEWHEEL, Platform::MakeWheelWParam(-120, Platform::MK_CONTROL), 0}, now));
    EXPECT_EQ(player.CurrentScreen(), "village");
}

TEST_F(ScenarioPlayerTest, TheTaskIsRemovedWithALongPressThenTheRemoveButton)
{
    EXPECT_TRUE(Press(CentreOf("show_bs_task_list"), 80, Platform::WM_RBUTTONDOWN)) << "either button clicks";
    EXPECT_EQ(player.CurrentScreen(), "tasklist");
    EXPECT_FALSE(Press(CentreOf("coc_logo_task"), 799)) << "too short for a long press";
    // Pressed inside, released outside: nothing.
    player.OnMessage(Button(Platform::WM_LBUTTONDOWN, CentreOf("coc_logo_task")), now);
    now += 1000;
    EXPECT_FALSE(player.OnMessage(Button(Platform::WM_LBUTTONUP, {5, 5}), now));
    EXPECT_TRUE(Press(CentreOf("coc_logo_task") + cv::Point(30, 20), 1000));
    EXPECT_EQ(player.CurrentScreen(), "tasklist_remove");

    player.StartGame("com.supercell.clashofclans", now);
    player.OnMessage(Button(Platform::WM_LBUTTONDOWN, CentreOf("show_bs_task_list")), now);
    EXPECT_TRUE(player.OnTime(now + 4000)) << "a screen change forgets the button held";
    EXPECT_FALSE(player.OnMessage(Button(Platform::WM_LBUTTONUP, CentreOf("show_bs_task_list")), now + 4000));
}

TEST_F(ScenarioPlayerTest, EachScreenIsComposedFromTheCatalogueAtTheHookFrameSize)
{
    const cv::Mat& desktop = player.Frame();
    EXPECT_EQ(desktop.cols, 800);
    EXPECT_EQ(desktop.rows, 666);
    EXPECT_EQ(desktop.channels(), 4);
    cv::Mat expected = Datagen::Screen(Datagen::Backdrop::eDesktop).Draw("COCLogo").Bgra();
    EXPECT_EQ(cv::norm(desktop, expected, cv::NORM_INF), 0.0);
}

TEST(Scenario, ConditionsDrawAndMoveByTheGamesValuesAndLayersTakeTheTapsNoTransitionTakes)
{
    std::string error;
    std::optional<Scenario> scenario = Scenario::Parse(R"({"package": "p", "desktop": "d", "game": "d", "screens": {
        "d": {"backdrop": "village", "layers": ["village"],
              "draw": [{"key": "start_match", "if": "gold >= 2000000"}],
              "on": [{"click": [0, 0, 20, 20], "if": "!requestsWaiting", "to": "quiet"},
                     {"click": [0, 0, 20, 20], "do": ["openChat"], "to": "d"},
                     {"event": "townHall", "to": "hall"}]},
        "quiet": {"backdrop": "village"},
        "hall": {"backdrop": "village"}}})", error);
    ASSERT_TRUE(scenario) << error;
    ScenarioPlayer player(*scenario, [](const std::string&) { return true; });
    std::int64_t now = 1000;
    const auto tap = [&](cv::Point at) {
        player.OnMessage(Button(Platform::WM_LBUTTONDOWN, at), now);
        return player.OnMessage(Button(Platform::WM_LBUTTONUP, at), now);
    };
    player.ShowDesktop(now);
    const auto startShown = [&] {
        const cv::Mat frame = player.Frame().clone();
        const cv::Rect place = Datagen::FindSubScene("start_match")->place;
        cv::Mat expected;
        cv::cvtColor(Datagen::TemplateImage(*Datagen::FindSubScene("start_match"), {}), expected, cv::COLOR_BGR2BGRA);
        return cv::norm(frame(place), expected, cv::NORM_INF) == 0;
    };
    EXPECT_FALSE(startShown()) << "1 500 000 gold";
    player.Model().village.stores.amount[0] = 2000000;
    player.Model().Changed();
    EXPECT_TRUE(startShown());

    // A request waits: the first click passes it by, the second takes it and reads the chat.
    EXPECT_TRUE(tap({5, 5}));
    EXPECT_EQ(player.CurrentScreen(), "d");
    EXPECT_TRUE(tap({5, 5}));
    EXPECT_EQ(player.CurrentScreen(), "quiet");

    // The village layer takes a tap on the town hall and raises its event.
    player.Show("d", now);
    EXPECT_FALSE(tap({100, 450})) << "nothing there";
    EXPECT_TRUE(tap({400, 287}));
    EXPECT_EQ(player.CurrentScreen(), "hall");
}

TEST(Scenario, AFileThatIsNoScenarioSaysWhy)
{
    const auto screen = [](const std::string& body) {
        return R"({"package": "p", "desktop": "d", "game": "d", "screens": {"d": )" + body + "}}";
    };
    struct Case {
        std::string json;
        std::string reason;
    };
    const Case cases[] = {
        {"{", "Missing"},
        {R"({"package": "p", "desktop": "d", "game": "g", "screens": {"d": {"backdrop": "desktop"}}})", "no screen \"g\""},
        {screen(R"({"backdrop": "moon"})"), "no backdrop \"moon\""},
        {screen(R"({"backdrop": "desktop", "draw": ["no_such_icon"]})"), "no_such_icon"},
        {screen(R"({"backdrop": "desktop", "on": [{"click": "no_such_icon", "to": "d"}]})"), "no template \"no_such_icon\""},
        {screen(R"({"backdrop": "desktop", "on": [{"click": [1, 2, 3], "to": "d"}]})"), "[x, y, width, height]"},
        {screen(R"({"backdrop": "desktop", "on": [{"key": "Home", "to": "d"}]})"), "no key \"Home\""},
        {screen(R"({"backdrop": "desktop", "on": [{"after": 10, "to": "x"}]})"), "no screen \"x\" to go to"},
        {screen(R"({"backdrop": "desktop", "on": [{"after": 10}]})"), "to must be a text"},
        {screen(R"({"backdrop": "desktop", "on": [{"hover": 1, "to": "d"}]})"), "needs click"},
        {screen(R"({"backdrop": "village", "numbers": {"my_gems": "123456789012345678901234567890"}})"), "my_gems"},
        // Values of the wrong type anywhere: each is named, none ends the program.
        {screen(R"({"backdrop": "desktop", "drawAt": [5]})"), "drawAt must be an object"},
        {screen(R"({"backdrop": "desktop", "drawAt": {"key": "COCLogo"}})"), "drawAt must be a list"},
        {screen(R"({"backdrop": "desktop", "drawAt": [{"key": 7, "at": [1, 2]}]})"), "drawAt.key must be a text"},
        {screen(R"({"backdrop": "desktop", "on": 3})"), "on must be a list"},
        {screen(R"({"backdrop": "desktop", "on": [[1]]})"), "on must be an object"},
        {screen(R"({"backdrop": "desktop", "on": [{"key": "Down", "needsKeyMapping": "yes", "to": "d"}]})"),
         "needsKeyMapping must be true or false"},
        {screen(R"({"backdrop": "desktop", "on": [{"longPress": "COCLogo", "ms": "800", "to": "d"}]})"),
         "ms must be a whole number"},
        {screen(R"({"backdrop": "desktop", "on": [{"key": 1.5, "to": "d"}]})"), "key must be a whole number"},
        {screen("[]"), "screens.d must be an object"},
        {screen(R"({"backdrop": ["desktop"]})"), "backdrop must be a text"},
        {R"({"package": "p", "desktop": "d", "game": "d", "screens": []})", "screens must be an object"},
        {"[1, 2]", "the scenario must be an object"},
        {std::string(5000, '[') + std::string(5000, ']'), "nesting too deep"},
        // What the game behind the screens offers: its layers, values, actions and events.
        {screen(R"({"backdrop": "village", "layers": ["moon"]})"), "no layer \"moon\""},
        {screen(R"({"backdrop": "village", "numbers": {"my_gold": "$cheese"}})"), "no value \"cheese\""},
        {screen(R"({"backdrop": "village", "draw": [{"key": "start_match", "if": "gold >> 3"}]})"), "name op value"},
        {screen(R"({"backdrop": "village", "draw": [{"key": "start_match", "if": "gold > lots"}]})"), "no value \"lots\""},
        {screen(R"({"backdrop": "village", "on": [{"after": "ages", "to": "d"}]})"), "no value \"ages\""},
        {screen(R"({"backdrop": "village", "on": [{"after": 1, "do": ["dance"], "to": "d"}]})"), "no action \"dance\""},
        {screen(R"({"backdrop": "village", "on": [{"event": "building", "to": "d"}]})"), "no layer raises \"building\""},
        {R"({"package": "p", "desktop": "d", "game": "d", "events": {"attack": "x"}, "screens": {"d": {"backdrop": "desktop"}}})",
         "events.attack: no screen \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Scenario::Parse(c.json, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace

namespace {

TEST(StandinConfig, AConfigurationOfTheWrongShapeSaysWhyInsteadOfEndingTheEmulator)
{
    const ScratchFolder folder;
    const Standin::Home home(folder.Dir());
    struct Case {
        std::string json;
        std::string reason;
    };
    const Case cases[] = {
        {R"({"emulator": ["e"], "scenario": "s"})", "emulator must be a text"},
        {R"({"emulator": "e", "scenario": 3})", "scenario must be a text"},
        {R"({"emulator": "e", "scenario": "s", "hookDelayMs": "10"})", "hookDelayMs must be a whole number"},
        {R"({"emulator": "e", "scenario": "s", "faults": {"crash": true}})", "faults must be a list"},
        {R"({"emulator": "e", "scenario": "s", "faults": [1]})", "faults must be a text"},
        {R"({"emulator": "e", "scenario": "s", "faults": ["melt"]})", "unknown fault \"melt\""},
        {"[]", "can not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(home.ConfigFile(), std::ios::binary | std::ios::trunc) << c.json;
        Standin::Config config;
        std::string error;
        EXPECT_FALSE(home.LoadConfig(config, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::ofstream(home.ConfigFile(), std::ios::binary | std::ios::trunc)
        << R"({"emulator": "e", "scenario": "s", "lifetimeSeconds": 5, "faults": ["crash"]})";
    Standin::Config config;
    std::string error;
    ASSERT_TRUE(home.LoadConfig(config, error)) << error;
    EXPECT_EQ(config.lifetimeSeconds, 5);
    EXPECT_EQ(config.hookDelayMs, 1000);
    EXPECT_TRUE(config.faults.contains(Standin::EFault::eCrash));
}

} // namespace
