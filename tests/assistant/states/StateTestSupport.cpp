#include "tests/assistant/states/StateTestSupport.h"

#include "engine/io/FileManager.h"

#include <algorithm>
#include <filesystem>

namespace {

// What the robot writes below the program's folder, which for a test is the folder it runs in.
std::filesystem::path InCurrentDir(const char* folder)
{
    return std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) / folder;
}

} // namespace

StateTest::StateTest()
{
    _OpenEmulatorWindow();
}

void StateTest::_OpenEmulatorWindow()
{
    if (emulator.window)
        windows.RemoveWindow(emulator.window);
    Platform::WindowInfo info = EmulatorWindowInfo();
    info.threadId = kEmulatorThreadId;
    info.processId = kEmulatorProcessId;
    emulator.window = windows.AddWindow(info);
}

StateTest::~StateTest()
{
    StartOver();
}

void StateTest::StartOver()
{
    // The robot goes while the window system, the game and the hook's installer it uses still stand;
    // the emulator's window is a new one, as the emulator opens it.
    robot.reset();
    sg_Shared.SetInjector(nullptr);
    log.Clear();
    journal.Take();
    std::error_code ignored;
    for (const char* folder : {"screenshots", "CombatHistory"})
        std::filesystem::remove_all(InCurrentDir(folder), ignored);
    _OpenEmulatorWindow();
}

void StateTest::Start(const ScenarioFile& scenario, bool hooked)
{
    // A robot of an earlier start holds the hook's link to the game replaced here.
    robot.reset();
    game = std::make_unique<InProcessStandin>(scenario.Build(), windows, emulator.window);
    scenario.ChangeModel(game->Model());
    SRobotSetup setup;
    setup.hookName = UniqueHookName("StateTest").c_str();
    setup.createState = [this](EGameState id) -> IState* {
        if (real.contains(id)) {
            if (IState* state = CreateGameState(id))
                return state;
        }
        return new RecordingState(id, journal);
    };
    setup.makeHookTransport = [this] { return game->MakeTransport(); };
    setup.randomSeed = 1;
    setup.wideSearch = wideSearch;
    setup.startThread = false;
    setup.emulator = &emulator;
    setup.sendToGameServer = [this](const Tamsel::PacketPtr& packet) { return gameServer && gameServer(packet); };
    robot = std::make_unique<Robot>(std::move(setup));
    ASSERT_TRUE(robot->Create());
    sg_Shared.SetInjector(game.get());
    robot->present.Set(&window);
    ASSERT_TRUE(InitDigitReaders(*robot));
    journal.recordSteps = false;
    CopySettings();
    robot->thinking = true;
    ASSERT_EQ(robot->FindBSWindow(), emulator.window);
    if (!hooked)
        return;
    ASSERT_TRUE(sg_Shared.HookCBT_Install(nullptr, kEmulatorThreadId, kEmulatorProcessId, true));
    ASSERT_TRUE(PassUntil([this] { return robot->scene != nullptr; }, std::chrono::seconds(5)));
    ASSERT_TRUE(robot->hooked);
}

void StateTest::Enter(EGameState state)
{
    ASSERT_TRUE(robot->RequestChangeState(state));
    Pass();
}

void StateTest::Pass(int count)
{
    for (int i = 0; i < count; ++i) {
        clock.Advance(robotBusy);
        robot->RunPass();
        game->Update();
    }
}

void StateTest::PassFor(std::chrono::milliseconds span)
{
    const auto until = clock.Monotonic() + span;
    while (clock.Monotonic() < until)
        Pass();
}

bool StateTest::PassUntil(const std::function<bool()>& condition, std::chrono::milliseconds giveUp)
{
    const auto until = clock.Monotonic() + giveUp;
    while (!condition()) {
        if (clock.Monotonic() >= until)
            return false;
        Pass();
    }
    return true;
}

EGameState StateTest::PassUntilLeaving(std::chrono::milliseconds giveUp)
{
    const EGameState from = robot->currentState;
    if (!PassUntil([&] { return robot->currentState != from; }, giveUp))
        return eStateMax;
    return robot->currentState;
}

int StateTest::FiringsUntilLeaving(std::chrono::milliseconds period, int most)
{
    const EGameState from = robot->currentState;
    // The first step after an entry is handed a second, whatever time has passed.
    Pass();
    for (int firings = 1; firings <= most; ++firings) {
        // A little over the period: a pass's share of a millisecond never holds a firing back.
        clock.Advance(period);
        Pass();
        if (robot->currentState != from)
            return firings;
    }
    return -1;
}

namespace {

const cv::Rect& PlaceOf(const std::string& key)
{
    const Datagen::SubSceneDescription* desc = Datagen::FindSubScene(key);
    if (!desc)
        throw std::invalid_argument("no template " + key);
    return desc->place;
}

} // namespace

cv::Point StateTest::CentreOf(const std::string& key, cv::Point offset)
{
    const cv::Rect& place = PlaceOf(key);
    return CentreAt(key, place.tl()) + offset;
}

cv::Point StateTest::CentreAt(const std::string& key, cv::Point topLeft)
{
    const cv::Rect& place = PlaceOf(key);
    return {topLeft.x + place.width / 2, topLeft.y + place.height / 2};
}

std::vector<std::string> StateTest::AbnormalScreenshots() const
{
    // Saved as "<time stamp>_<name>.png", the time stamp holding two "_" of its own.
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(InCurrentDir("screenshots/abnormal"), ignored)) {
        const std::string stem = entry.path().stem().string();
        std::size_t at = 0;
        for (int underscores = 0; underscores < 3 && at != std::string::npos; ++underscores)
            at = stem.find('_', at + 1);
        names.push_back(at == std::string::npos ? stem : stem.substr(at + 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> StateTest::LogLines(const std::string& logName, std::int32_t level) const
{
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.logName == logName && line.level == level)
            lines.push_back(line.message);
    }
    return lines;
}

std::string StateTest::LastLineStarting(const std::string& text) const
{
    std::string last;
    for (const auto& line : log.Lines()) {
        if (line.logName == "Logic" && line.message.starts_with(text))
            last = line.message;
    }
    return last;
}
