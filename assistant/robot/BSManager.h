#pragma once

#include "assistant/robot/IEmulatorManager.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/Singleton.h"
#include "engine/system/ProcessReaper.h"
#include "platform/registry/RegKey.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// One program the manager started: whether it still runs.
class ILaunchedTool {
public:
    virtual ~ILaunchedTool() = default;
    virtual bool IsRunning() = 0;
};

// Starts the emulator's tools. The real launcher starts processes; tests record what is asked.
class IToolLauncher {
public:
    virtual ~IToolLauncher() = default;
    // `program` is the file to start, taken whole; `arguments` is the rest of the command line as
    // Tamsel::Process::Launch reads it, where an argument that must stay whole is quoted
    // (Process::QuoteArgument). None when the program could not be started.
    virtual std::unique_ptr<ILaunchedTool> Launch(const Tamsel::String& program, const Tamsel::String& arguments) = 0;
};

// Processes started without a shell, never ended by the launcher: a tool its caller lets go is
// reaped when it ends, however long it runs on.
class ProcessToolLauncher final : public IToolLauncher {
public:
    std::unique_ptr<ILaunchedTool> Launch(const Tamsel::String& program, const Tamsel::String& arguments) override;

private:
    // Shared with the tools handed out, which may outlive the launcher.
    std::shared_ptr<Tamsel::ProcessReaper> m_reaper = std::make_shared<Tamsel::ProcessReaper>();
};

// One build of the game the player can choose (the application's game-client index).
struct SGameClient {
    const char* logText;  // written when the emulator is started with it
    const char* package;  // the Android package; its key-mapping file is named after it
    const char* activity; // the activity that starts it
};

inline constexpr std::int32_t kGameClientCount = 10;
// The row of the index; an index outside 1 to 9 gives the official build, row 0.
const SGameClient& GameClientOf(std::int32_t index);

// What the manager is built with; the defaults are the program's.
struct SBSManagerSetup {
    // None: real processes.
    IToolLauncher* launcher = nullptr;
    // The interface language's form of a built-in text; none: the text as it is.
    std::function<Tamsel::WString(const char* text)> translate;
    // The program's folder, ending in "/", which holds "data/keyMapping.cfg"; empty: the current
    // directory (Tamsel::FileManager::GetCurrentDir).
    Tamsel::String programFolder;
};

// The installed emulator, driven from outside: where and in which version it is installed (read
// from the registry once, when the manager is built), its main window, restarting it with the
// player's build of the game, installing an APK, its frame-buffer size and its key-mapping files.
// One per process; afterwards the robot thread and the main thread use it without a lock: its
// data does not change once it is built, except `glRenderModeOne`, which the main window sets.
class BSManager : public Tamsel::Object, public Tamsel::Singleton<BSManager>, public IEmulatorManager {
public:
    explicit BSManager(SBSManagerSetup setup = {});
    ~BSManager() override;
    BSManager(const BSManager&) = delete;
    BSManager& operator=(const BSManager&) = delete;

    // Comparisons with the installed version, number by number from major to revision.
    bool IsVersion(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision) const;
    bool IsVersionLessThan(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision) const;
    bool IsVersionGreaterThan(std::int32_t major, std::int32_t minor, std::int32_t build,
                              std::int32_t revision) override;
    // A known version of 0.8.10.3096 or later.
    bool IsRightVersionInstalled() override;
    bool IsResolutionRight(std::int32_t width, std::int32_t height) const override;

    // The emulator's main window under either of its titles, or none.
    HWND FindBSMainWindow() override;
    // Writes the seven frame-buffer values the emulator reads when it next starts. False when the
    // version is unknown or the emulator has no frame-buffer key.
    bool SetFrameBufferSize(std::int32_t width, std::int32_t height) override;
    // Hands the file to the emulator's APK installer.
    void InstallApk(const Tamsel::WString& apkPath);
    // Quits the emulator, waits for its quit tool and starts it again, with the player's build of
    // the game or with its launcher. Blocks the caller for up to about five thirds of the time-out
    // and half a second; once `end` is asked, for half a second at most, and launches no tool from
    // then on. False when the version is unknown, a tool could not be started or the end came first.
    bool RestartBS(bool withGame, std::int32_t timeoutMs, std::stop_token end) override;
    // Puts the program's key-mapping file in place for the client when it is missing there; after a
    // copy, with `restartWhenCopied`, the robot restarts the emulator on a thread of its own.
    void CopyKeyMappingFile(std::int32_t client, bool restartWhenCopied);
    // The same for every client, never restarting.
    void CopyKeyMappingFiles() override;

    bool IsGlRenderModeOne() override { return glRenderModeOne; }
    Tamsel::String GetVersionText() override;
    // The program's own key (HKEY_CURRENT_USER "Software\Orvane\Quillfern"), created when missing.
    Platform::RegKey& GetProgramKey() { return programKey; }

    // The registry value "Version" had exactly four parts.
    bool versionKnown = false;
    // The values "Version" and "InstallDir", or the texts that say they are missing.
    Tamsel::WString versionText;
    Tamsel::WString installDir;
    Tamsel::String quitTool;
    Tamsel::String runAppTool;
    Tamsel::String startLauncherTool;
    // The value "UserDefinedDir"; empty when missing.
    Tamsel::String userDefinedDir;
    std::int32_t expectedWidth = 800;
    std::int32_t expectedHeight = 666;
    // The emulator renders in mode 1; the main window sets and clears it after changing the mode.
    std::atomic<bool> glRenderModeOne{false};
    // Major, minor, build, revision.
    std::array<std::int32_t, 4> versionNumbers{};
    Platform::RegKey emulatorKey;
    Platform::RegKey programKey;

private:
    enum class ECopy { ePresent, eCopied, eFailed };

    void _ReadEmulatorKey();
    void _ReadVersion();
    // The install folder in the system's encoding, followed by the tool's name.
    Tamsel::String _ToolPath(const Tamsel::String& tool) const;
    std::unique_ptr<ILaunchedTool> _Launch(const Tamsel::String& program, const Tamsel::String& arguments);
    // Copies the key-mapping file for one client when missing; the Debug line goes to the named log.
    ECopy _CopyKeyMapping(std::int32_t client, const char* logName);
    // A name as it is when absolute, else below the program's folder.
    Tamsel::String _Explicit(const Tamsel::String& name) const;
    std::int32_t _Compare(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision) const;

    SBSManagerSetup m_setup;
    ProcessToolLauncher m_processLauncher;
};
