#include "tests/assistant/states/InProcessStandin.h"

#include "engine/core/Clock.h"
#include "platform/hook/HookFrame.h"
#include "platform/window/WindowApi.h"

#include <fstream>
#include <map>
#include <sstream>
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

ScenarioFile::ScenarioFile(const std::string& name) : m_name(name)
{
    const std::string path = std::string(STATE_SCENARIO_DIR) + name + ".json";
    std::ifstream file(path, std::ios::binary);
    Json::CharReaderBuilder builder;
    std::string error;
    if (!file || !Json::parseFromStream(builder, file, &m_root, &error))
        throw std::runtime_error("can not read " + path + ": " + error);
}

ScenarioFile& ScenarioFile::StartOn(const std::string& screen)
{
    m_root["game"] = screen;
    return *this;
}

ScenarioFile& ScenarioFile::Number(const std::string& screen, const std::string& area, const std::string& text)
{
    _Screen(screen)["numbers"][area] = text;
    return *this;
}

ScenarioFile& ScenarioFile::NumberEverywhere(const std::string& area, const std::string& text)
{
    for (const std::string& screen : m_root["screens"].getMemberNames()) {
        Json::Value& numbers = m_root["screens"][screen]["numbers"];
        if (numbers.isMember(area))
            numbers[area] = text;
    }
    return *this;
}

Json::Value& ScenarioFile::_Screen(const std::string& screen)
{
    if (!m_root["screens"].isMember(screen))
        throw std::invalid_argument(m_name + " has no screen " + screen);
    return m_root["screens"][screen];
}

Standin::Scenario ScenarioFile::Build() const
{
    // Composing every screen takes most of a robot's start; tables start many robots on the same
    // scenario. The frames are only ever read.
    static std::map<std::string, Standin::Scenario> built;
    const Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, m_root);
    if (const auto found = built.find(text); found != built.end())
        return found->second;
    std::string error;
    std::optional<Standin::Scenario> scenario = Standin::Scenario::Parse(text, error);
    if (!scenario)
        throw std::runtime_error(m_name + ": " + error);
    return built.emplace(text, std::move(*scenario)).first->second;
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
        m_standin.m_events->OnHeartBeatAnswered();
        return true;
    }

private:
    InProcessStandin& m_standin;
};

InProcessStandin::InProcessStandin(Standin::Scenario scenario, Platform::RecordingWindowSystem& windows, HWND window)
    : m_scenario(scenario),
      m_player(std::move(scenario), [](const std::string&) { return true; }),
      m_windows(windows),
      m_window(window)
{
    // What was posted to the window before is no input of this game.
    m_postsTaken = m_inputFrom = _Posted(0).size();
    m_player.StartGame(m_scenario.package, NowMs());
}

InProcessStandin::~InProcessStandin() = default;

std::unique_ptr<IHookTransport> InProcessStandin::MakeTransport()
{
    return std::make_unique<Link>(*this);
}

std::vector<Platform::WindowMessage> InProcessStandin::_Posted(std::size_t from) const
{
    std::vector<Platform::WindowMessage> posted;
    std::size_t index = 0;
    for (const auto& call : m_windows.Calls(Platform::WindowOp::ePost)) {
        if (call.request.window != m_window || !call.answered)
            continue;
        if (index++ >= from)
            posted.push_back({call.request.message, call.request.wParam, call.request.lParam});
    }
    return posted;
}

void InProcessStandin::Update()
{
    const std::vector<Platform::WindowMessage> posted = _Posted(m_postsTaken);
    m_postsTaken += posted.size();
    for (const Platform::WindowMessage& message : posted)
        m_player.OnMessage(message, NowMs());
    m_player.OnTime(NowMs());
}

void InProcessStandin::Show(const std::string& screen)
{
    Update();
    Standin::Scenario scenario = m_scenario;
    scenario.game = screen;
    m_player = Standin::ScenarioPlayer(std::move(scenario), [](const std::string&) { return true; });
    m_player.StartGame(m_scenario.package, NowMs());
}

std::vector<cv::Point> InProcessStandin::Clicks() const
{
    std::vector<cv::Point> clicks;
    for (const Platform::WindowMessage& message : _Posted(m_inputFrom)) {
        if (message.message == Platform::WM_LBUTTONUP)
            clicks.push_back(PointOf(message));
    }
    return clicks;
}

std::vector<std::uint64_t> InProcessStandin::Keys() const
{
    std::vector<std::uint64_t> keys;
    for (const Platform::WindowMessage& message : _Posted(m_inputFrom)) {
        if (message.message == Platform::WM_KEYDOWN)
            keys.push_back(message.wParam);
    }
    return keys;
}

void InProcessStandin::ForgetInput()
{
    m_inputFrom += _Posted(m_inputFrom).size();
}

bool InProcessStandin::Install(const SHookInstallRequest&)
{
    ++installs;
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
    if (!m_block.GetData() && (m_block.Create(m_serverName, kHookBlockSize) != 0 || m_block.Map() != 0))
        throw std::runtime_error("the hook's shared block can not be had");
    m_connected = true;
    m_events->OnLinkConnected();
}

bool InProcessStandin::_AnswerScreenshot()
{
    if (!m_connected)
        return false;
    Update();
    const cv::Mat& frame = m_player.Frame();
    const std::size_t bytes = frame.total() * frame.elemSize();
    const SHookFrameHeader header{frame.cols, frame.rows, 32, static_cast<std::int32_t>(bytes)};
    WriteHookFrame(m_block.GetData(), kHookBlockSize, header, frame.data, bytes);
    ++screenshotsAnswered;
    m_events->OnScreenshotAnswered(true, 0);
    return true;
}
