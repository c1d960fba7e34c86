#include "tests/assistant/states/InProcessStandin.h"

#include "engine/core/Clock.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookFrame.h"
#include "platform/window/WindowApi.h"

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

std::int64_t NowMs()
{
    return static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
}

cv::Point PointOf(const Platform::WindowMessage& message)
{
    return {Platform::PointXOfLParam(message.lParam), Platform::PointYOfLParam(message.lParam)};
}

} // namespace

ScenarioFile::ScenarioFile()
{
    std::ifstream file(GAME_SCENARIO_FILE, std::ios::binary);
    Json::CharReaderBuilder builder;
    std::string error;
    if (!file || !Json::parseFromStream(builder, file, &m_root, &error))
        throw std::runtime_error(std::string("can not read " GAME_SCENARIO_FILE ": ") + error);
    StartOn("village");
}

ScenarioFile& ScenarioFile::StartOn(const std::string& screen)
{
    _Screen(screen);
    m_root["game"] = screen;
    return *this;
}

ScenarioFile& ScenarioFile::With(ModelChange change)
{
    m_changes.push_back(std::move(change));
    return *this;
}

ScenarioFile& ScenarioFile::Number(const std::string& screen, const std::string& area, const std::string& text)
{
    _Screen(screen)["numbers"][area] = text;
    return *this;
}

ScenarioFile& ScenarioFile::Without(const std::string& screen, const std::string& keyOrArea)
{
    Json::Value& desc = _Screen(screen);
    bool removed = desc["numbers"].isMember(keyOrArea);
    desc["numbers"].removeMember(keyOrArea);
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& drawing : desc["draw"]) {
        const std::string key = drawing.isString() ? drawing.asString() : drawing["key"].asString();
        if (key == keyOrArea)
            removed = true;
        else
            kept.append(drawing);
    }
    desc["draw"] = kept;
    if (!removed)
        throw std::invalid_argument("the screen " + screen + " shows no " + keyOrArea);
    return *this;
}

ScenarioFile& ScenarioFile::Unanswered(const std::string& screen, const std::string& key)
{
    _DropTransitions(screen, [&key](const Json::Value& t) { return t["click"] == key; });
    return *this;
}

ScenarioFile& ScenarioFile::Frozen(const std::string& screen)
{
    _DropTransitions(screen, [](const Json::Value& t) { return t.isMember("after"); });
    return *this;
}

ScenarioFile& ScenarioFile::Leaves(const std::string& screen, std::int64_t afterMs, const std::string& to)
{
    Json::Value transition;
    transition["after"] = static_cast<Json::Int64>(afterMs);
    transition["to"] = to;
    _Screen(screen)["on"].append(transition);
    return *this;
}

void ScenarioFile::_DropTransitions(const std::string& screen, const std::function<bool(const Json::Value&)>& drop)
{
    Json::Value& desc = _Screen(screen);
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& transition : desc["on"]) {
        if (!drop(transition))
            kept.append(transition);
    }
    desc["on"] = kept;
}

Json::Value& ScenarioFile::_Screen(const std::string& screen)
{
    if (!m_root["screens"].isMember(screen))
        throw std::invalid_argument("the game has no screen " + screen);
    return m_root["screens"][screen];
}

Standin::Scenario ScenarioFile::Build() const
{
    // Reading the scenario's screens and checking them takes a good part of a robot's start, and
    // tables start many robots on the same scenario.
    static std::map<std::string, Standin::Scenario> built;
    const Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, m_root);
    if (const auto found = built.find(text); found != built.end())
        return found->second;
    std::string error;
    std::optional<Standin::Scenario> scenario = Standin::Scenario::Parse(text, error);
    if (!scenario)
        throw std::runtime_error("game.json: " + error);
    return built.emplace(text, std::move(*scenario)).first->second;
}

void ScenarioFile::ChangeModel(Standin::Game::GameModel& model) const
{
    for (const ModelChange& change : m_changes)
        change(model);
    model.Changed();
}

// The hook's link as the robot's hook server holds it; the stand-in answers through it.
class InProcessStandin::Link final : public IHookTransport {
public:
    explicit Link(InProcessStandin& standin) : m_standin(standin) {}
    ~Link() override { Stop(); }

    bool Start(const char* serverName, IHookLinkEvents& events) override
    {
        m_standin.m_serverName = serverName;
        m_standin.m_events = &events;
        return true;
    }
    void Stop() override
    {
        m_standin.m_events = nullptr;
        m_standin.m_connected = false;
    }
    bool RequestScreenshot(std::int32_t, bool) override { return m_standin._AnswerScreenshot(); }
    bool RequestHeartBeat() override
    {
        if (!m_standin.m_connected)
            return false;
        if (!m_standin.m_linkOfOldEmulator)
            m_standin.m_events->OnHeartBeatAnswered();
        return true;
    }
    void CloseLink() override { m_standin._Disconnect(); }

private:
    InProcessStandin& m_standin;
};

InProcessStandin::InProcessStandin(Standin::Scenario scenario, Platform::RecordingWindowSystem& windows, HWND window)
    : m_package(scenario.package),
      m_player(std::move(scenario), [this](const std::string&) { return keyMappingInstalled; }),
      m_windows(windows),
      m_window(window)
{
    // What was posted to the window before is no input of this game.
    m_postsTaken = m_inputFrom = _Posted(0).size();
    m_player.StartGame(m_package, NowMs());
    // The model's clock starts now, so that a test's changes can count from it.
    m_player.OnTime(NowMs());
}

InProcessStandin::~InProcessStandin() = default;

std::unique_ptr<IHookTransport> InProcessStandin::MakeTransport()
{
    return std::make_unique<Link>(*this);
}

std::vector<InProcessStandin::SPosted> InProcessStandin::_Posted(std::size_t from) const
{
    std::vector<SPosted> posted;
    std::size_t index = 0;
    for (const auto& call : m_windows.Calls(Platform::WindowOp::ePost)) {
        if (call.request.window != m_window || !call.answered)
            continue;
        if (index++ >= from)
            posted.push_back({{call.request.message, call.request.wParam, call.request.lParam},
                              static_cast<std::int64_t>(call.atMilliseconds)});
    }
    return posted;
}

void InProcessStandin::Update()
{
    // The game takes each message at the time it was posted (and lagged), so that it knows how long
    // a button was held whenever the test lets it look.
    for (const SPosted& p : _Posted(m_postsTaken)) {
        if (p.atMs + inputLagMs > NowMs())
            break;
        m_player.OnMessage(p.message, p.atMs + inputLagMs);
        ++m_postsTaken;
    }
    m_player.OnTime(NowMs());
}

void InProcessStandin::Show(const std::string& screen)
{
    Update();
    if (!m_player.Show(screen, NowMs()))
        throw std::invalid_argument("the game has no screen " + screen);
}

void InProcessStandin::Relaunch(HWND window, const std::string& screen)
{
    Update();
    m_window = window;
    m_postsTaken = m_inputFrom = _Posted(0).size();
    m_linkOfOldEmulator = m_connected;
    Show(screen);
}

void InProcessStandin::Quit()
{
    _Disconnect();
}

std::int64_t InProcessStandin::Value(const std::string& name)
{
    m_player.Model().Advance(NowMs());
    const std::optional<std::int64_t> value = m_player.Model().Number(name);
    if (!value)
        throw std::invalid_argument("the game has no value " + name);
    return *value;
}

std::vector<cv::Point> InProcessStandin::Clicks() const
{
    std::vector<cv::Point> clicks;
    for (const STap& tap : Taps())
        clicks.push_back(tap.at);
    return clicks;
}

std::vector<InProcessStandin::STap> InProcessStandin::Taps() const
{
    std::vector<STap> taps;
    std::int64_t downAt = 0;
    for (const SPosted& p : _Posted(m_inputFrom)) {
        if (p.message.message == Platform::WM_LBUTTONDOWN)
            downAt = p.atMs;
        else if (p.message.message == Platform::WM_LBUTTONUP)
            taps.push_back({PointOf(p.message), p.atMs - downAt, p.atMs});
    }
    return taps;
}

std::vector<std::uint64_t> InProcessStandin::Keys() const
{
    std::vector<std::uint64_t> keys;
    for (const SPosted& p : _Posted(m_inputFrom)) {
        if (p.message.message == Platform::WM_KEYDOWN)
            keys.push_back(p.message.wParam);
    }
    return keys;
}

void InProcessStandin::ForgetInput()
{
    m_inputFrom += _Posted(m_inputFrom).size();
}

bool InProcessStandin::Install(const SHookInstallRequest& request)
{
    ++installs;
    lastInstall = request;
    if (!installWorks)
        return false;
    if (connectsOnInstall)
        _Connect();
    return true;
}

void InProcessStandin::Uninstall(std::uint32_t)
{
    ++uninstalls;
}

void InProcessStandin::_Connect()
{
    if (!m_events || m_connected)
        return;
    if (!m_block.GetData() && (m_block.Create(HookChannel::SharedBlockName(m_serverName), kHookBlockSize) != 0 || m_block.Map() != 0))
        throw std::runtime_error("the hook's shared block can not be had");
    m_connected = true;
    m_events->OnLinkConnected();
}

void InProcessStandin::_Disconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    m_linkOfOldEmulator = false;
    m_lagging.clear();
    m_events->OnLinkClosed();
}

bool InProcessStandin::_AnswerScreenshot()
{
    if (!m_connected)
        return false;
    // The emulator on its way out answers only what it owes.
    if (m_linkOfOldEmulator)
        return true;
    Update();
    if (frameLagMs > 0)
        m_lagging.push_back({m_player.Frame().clone(), NowMs() + frameLagMs});
    else
        _Deliver(m_player.Frame());
    return true;
}

void InProcessStandin::AnswerDueScreenshots()
{
    while (!m_lagging.empty() && m_lagging.front().dueMs <= NowMs()) {
        const cv::Mat frame = m_lagging.front().frame;
        m_lagging.erase(m_lagging.begin());
        if (m_connected)
            _Deliver(frame);
    }
}

void InProcessStandin::_Deliver(const cv::Mat& frame)
{
    const std::size_t bytes = frame.total() * frame.elemSize();
    const SHookFrameHeader header{frame.cols, frame.rows, 32, static_cast<std::int32_t>(bytes)};
    WriteHookFrame(m_block.GetData(), kHookBlockSize, header, frame.data, bytes);
    ++screenshotsAnswered;
    m_events->OnScreenshotAnswered(true, 0);
}
