#include "assistant/robot/Robot.h"

#include "assistant/settings/ApplicationServices.h"
#include "engine/config/IConfig.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/hook/HookChannel.h"
#include "protocol/ProtocolUILogic_Client.h"

#include <chrono>

namespace {

constexpr std::int32_t kScreenshotPeriodMs = 300;
constexpr std::int32_t kCrashCheckPeriodMs = 30000;
constexpr std::int32_t kHeartBeatPeriodMs = 120000;
constexpr std::int32_t kStatsPeriodMs = 60000;

// The order in which Create registers the states.
constexpr EGameState kStateOrder[] = {
    eIdle,    eUnknown,      eBSReady,    eBSRestarting,     eGameRestarting, eTryStartLater,
    eGameMain, eGameMatching, eGameCombat, eGameReturnToBase, eUnderAttack,
};

std::uint32_t SeedOf(const SRobotSetup& setup)
{
    if (setup.randomSeed)
        return *setup.randomSeed;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Tamsel::WallNow().time_since_epoch());
    return static_cast<std::uint32_t>(seconds.count());
}

Tamsel::IConfig* Configuration()
{
    ApplicationServices* app = ApplicationServices::getSingletonPtr();
    return app ? app->config : nullptr;
}

} // namespace

Robot::Robot(SRobotSetup setup) : random(SeedOf(setup)), m_setup(std::move(setup))
{
    // Six servers in ten go to the second entry.
    serverIndex = random.Next() % 10 >= 4 ? 1 : 0;
    lastStatsTime = StatsNow();
}

Robot::~Robot()
{
    EndThread();
    JoinBackgroundRestart();
    if (sg_Shared.IsHookCBTInstalled()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "HookCBT_Uninstall");
        sg_Shared.DestroyShared();
    }
    sharedMemory.Destroy();
    if (m_hookServer) {
        m_hookServer->Stop();
        m_hookServer.reset();
    }
    states.clear();
    scene.reset();
    subScenes.clear();
    for (auto& [key, sound] : sounds)
        Platform::BASS_StreamFree(sound.stream);
    sounds.clear();
    _ForgetWindow();
}

void Robot::EndThread()
{
    m_end.request_stop();
    if (running) {
        {
            std::lock_guard lock(m_pauseMutex);
            paused = false;
            running = false;
        }
        m_resumed.notify_all();
    }
    m_windowCalls.Abandon();
    m_windowFollowUp.Join();
    thread.Wait();
}

bool Robot::Create()
{
    if (m_created || !states.empty()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Already created!");
        return false;
    }
    Tamsel::IConfig* config = Configuration();
    screenshotPassed = false;
    clientKey = kDefaultClientKey;
    if (config) {
        config->GetBool("Main", "ScreenshotPassed", screenshotPassed);
        config->GetString("Main", "ClientKey", clientKey);
    }
    CleanScreenshots(-1);
    if (!digitsCommon.Init("./data/digitalRecog/digital_common.yml"))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "digital_common init failed!");
    if (!digitsForce.Init("./data/digitalRecog/digital_force.yml"))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "digital_force init failed!");

    if (sharedMemory.Create(HookChannel::SharedBlockName(m_setup.hookName), kHookBlockSize) != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "ShareMem create failed! ");
        return false;
    }
    m_hookServer = std::make_unique<HookServer>(m_setup.hookName, this, kHookBlockSize,
                                                m_setup.makeHookTransport ? m_setup.makeHookTransport() : nullptr);
    if (!m_hookServer->Start()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "COCHookServer create failed! ");
        m_hookServer.reset();
        return false;
    }
    m_created = true;

    if (!_LoadDataTable("DataTable.json", dataTable))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "_LoadDataTable failed: DataTable.json");
    _LoadMatchSubScene(dataTable);

    if (m_setup.createState) {
        for (EGameState id : kStateOrder) {
            if (IState* state = m_setup.createState(id))
                states[id].reset(state);
        }
    }
    currentState = eIdle;

    screenshotTimer.Start(kScreenshotPeriodMs, true, false);
    crashCheckTimer.Start(kCrashCheckPeriodMs, true, false);
    heartBeatTimer.Start(kHeartBeatPeriodMs, true, false);
    statsTimer.Start(kStatsPeriodMs, true, false);
    heartBeatMisses = 0;

    running = true;
    if (m_setup.startThread && !thread.Start(this, true)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Robot thread start failed!");
        running = false;
        return false;
    }
    return true;
}

void Robot::StartThinking()
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Start the robot.");
    thinking = true;
    stateQueue.Push(eUnknown);
    _OnRunningChanged(true);
}

void Robot::StopThinking()
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Stop the robot.");
    thinking = false;
    stateQueue.Push(eIdle);
    _BringEmulatorBack();
    _OnRunningChanged(false);
}

void Robot::RaiseAlert(std::string_view caption, std::string_view text, std::int32_t severity)
{
    const Tamsel::ELogLevel level = severity >= ProtocolUILogic_Client::eAlertError     ? Tamsel::LOG_LEVEL_ERROR
                                   : severity == ProtocolUILogic_Client::eAlertWarning ? Tamsel::LOG_LEVEL_WARNING
                                                                                       : Tamsel::LOG_LEVEL_INFO;
    TLOG_NAMED("Logic", level, caption << ": " << text);
    present.Post([&] { return ProtocolUILogic_Client::MakePacket_ShowAlert(caption, text, severity); });
}

void Robot::_OnRunningChanged(bool running)
{
    present.Post([running] { return ProtocolUILogic_Client::MakePacket_RobotRunningChanged(running); });
    if (_SetPaused(false))
        present.Post([] { return ProtocolUILogic_Client::MakePacket_RobotPausedChanged(false); });
}

void Robot::ToggleStartStop()
{
    if (currentState != eIdle)
        StopThinking();
    else
        StartThinking();
}

void Robot::TogglePauseUnPause()
{
    const bool pausing = !paused;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, (pausing ? "Robot Paused" : "Robot UnPaused"));
    _SetPaused(pausing);
    present.Post([pausing] { return ProtocolUILogic_Client::MakePacket_RobotPausedChanged(pausing); });
}

bool Robot::_SetPaused(bool pause)
{
    bool previous = false;
    {
        std::lock_guard lock(m_pauseMutex);
        previous = paused.exchange(pause);
    }
    if (!pause)
        m_resumed.notify_all();
    return previous;
}

void Robot::_WaitWhilePaused()
{
    if (!paused)
        return;
    std::unique_lock lock(m_pauseMutex);
    m_resumed.wait(lock, [this] { return !paused || !running; });
}

void Robot::OnAppShutdown()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
}

void Robot::PostUIPacket(const Tamsel::PacketPtr& packet)
{
    uiQueue.Push(packet);
}

void Robot::On_FeatureSwitchedOn(std::int32_t feature)
{
    // A negative number counts modulo 32 as well, instead of shifting by a negative amount.
    featureBits |= 1u << (static_cast<std::uint32_t>(feature) % 32u);
}

void Robot::On_SettingsChanged() {}
