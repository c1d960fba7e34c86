#pragma once

#include "engine/app/ArgumentParser.h"
#include "engine/config/FileConfig.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/crash/CrashHandler.h"
#include "engine/system/ElapsedTimer.h"
#include "engine/system/SharedMemory.h"
#include "engine/system/Thread.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

namespace Network {
class ILinkEventHandlerManager;
class INetwork;
class ServiceInfo;
} // namespace Network

namespace Tamsel {

class IConfig;
class LogManager;

// The engine's base for a console program or a service: a program derives from it, implements
// the three update hooks and calls, on its main thread, HandleWinService, Initialize,
// LoadAndInitializeNetwork, ThreadFunction (directly or on a Thread) and DeInitialize.
//
// The base installs the crash handler, counts the running instances of the program, reads the
// command line ("--config <key>", "--service [install|uninstall|start]", "--hideconsole"), stops
// the update loop on SIGINT, SIGTERM and SIGHUP, loads the INI configuration
// "<executable folder>../config/<key>.ini" and the logging it sets up, and builds the network
// engine and the services of the configuration's section [Network]. Only one exists in a process.
class BaseApp : public IThreadStarter, public Object {
public:
    // The service texts are cut to 31, 63 and 127 characters.
    BaseApp(const char* appName, const char* serviceDisplayName, const char* serviceDescription, int argc,
            const char* const* argv);
    // Puts back the signal handlers it replaced, ends logging when DeInitialize has not, and
    // restores the crash handler last.
    ~BaseApp() override;
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    // The update loop: OnStart, then OnUpdate with the elapsed milliseconds (about every
    // millisecond) until Stop, a console signal or a service stop, then OnStop.
    void ThreadFunction() override;
    // Loads the configuration and starts the log system; false (with the reason on standard
    // output and standard error) when either fails.
    virtual bool Initialize();
    // Ends logging: the log manager that Initialize created is deleted here.
    virtual void DeInitialize();
    virtual void OnStart() = 0;
    virtual void OnUpdate(std::int32_t elapsedMilliseconds) = 0;
    virtual void OnStop() = 0;

    // True when "--service" asked for an action that ends the program's work (install,
    // uninstall, or a service start that failed); false when the program goes on.
    bool HandleWinService();
    // Builds the engine that [Network] "Framework" names and the services that follow it, and
    // starts each (servers listen, clients connect). The engine is handed to the caller as soon
    // as it is built; a completion-port engine whose Initialize fails is deleted again. Beside
    // the usual service keys, "PinnedKeyFingerprint[i]" (64 hexadecimal digits) pins the server
    // key an encrypted client accepts, and "SessionIV" (32 hexadecimal digits) replaces the
    // built-in vector of encrypted sessions; a malformed one stops the start before any engine.
    bool LoadAndInitializeNetwork(Network::ILinkEventHandlerManager* manager, IConfig& config,
                                  Network::INetwork*& engine);
    // Connects a client service again, 15 s time-out, until its MaxConnectTimes attempts are used
    // up (never with the default -1).
    void TryReconnect(Network::INetwork* engine, Network::ServiceInfo* service);
    // What the base does for a console signal: SIGINT, SIGTERM and SIGHUP stop the loop (and end a
    // service run). Always true. Signal-safe.
    static bool ConsoleHandler(int signal);
    void Stop();
    bool IsRunning() const { return m_running.load(); }

    // The instance number of the process's application object: 0 for the first instance, one more
    // for each further one started while an earlier one still runs.
    static std::int32_t GetInstanceIndex();
    static BaseApp* GetApp();

    const String& GetAppName() const { return m_appName; }
    const String& GetConfigKey() const { return m_configKey; }
    const String& GetExeName() const { return m_exeName; }
    std::uint16_t GetInstanceId() const { return m_instanceId; }
    FileConfig& GetConfig() { return m_config; }
    const ArgumentParser& GetArguments() const { return m_arguments; }

    // Builds the log system from the [Log] section of the configuration: the log "Default" with
    // a rolling text or HTML file (UTF-8, flushed every 8 writes), optional console and IDE
    // appenders, and an asynchronous LogManager with its log thread. Keys and defaults:
    //   LogLevel "Debug", LogFileFormat "Text" ("HTML" exactly for HTML), SkipExist false,
    //   RollingSize 1024 (KiB), RollingType "Day", MaxRollingIndex 20, LogFile <appName>.log,
    //   InstanceExtension false (true adds "_I" and the process id before the extension),
    //   ConsoleAppender false, IDEAppender false.
    // False, with a line on standard error, when the log file cannot be opened (then `failure`, when
    // given, says which file) or the manager cannot be created. The caller owns the manager.
    static bool InitializeLogSystem(IConfig& config, std::string_view appName, std::string* failure = nullptr);

protected:
    // The engine that "Framework" names, not yet initialised: "Proactor" the completion-port
    // engine, "Reactor" the select engine. Null, with the reason in the log, when this build has
    // no such engine.
    virtual Network::INetwork* CreateNetworkEngine(const String& framework);

private:
    void _InstallConsoleHandlers();
    void _RestoreConsoleHandlers();
    void _CountInstance();
    void _LogConsoleSignal();
    void _EndLogging();

    // First, so that it is installed before anything else runs and restored last.
    CrashHandler m_crashHandler;
    ElapsedTimer m_updateTimer;
    std::atomic<bool> m_running{true};
    String m_locale;
    String m_appName;
    String m_configKey;
    std::uint16_t m_instanceId = 0;
    String m_exeName;
    std::int32_t m_processId = 0;
    std::int32_t m_instanceIndex = 0;
    // Held while the application lives, so that instances started meanwhile count this one.
    SharedMemory m_instanceBlock;
    FileConfig m_config;
    ArgumentParser m_arguments;
    // Created by Initialize, deleted by DeInitialize (or at the latest by the destructor).
    LogManager* m_logManager = nullptr;
    struct sigaction m_previousConsoleActions[3] = {};
    bool m_consoleHandlersInstalled = false;
};

} // namespace Tamsel
