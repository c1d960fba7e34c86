#pragma once

#include "assistant/recognition/DigitalRecognition.h"
#include "assistant/recognition/GameScene.h"
#include "assistant/recognition/WideMatch.h"
#include "assistant/robot/DataTable.h"
#include "assistant/robot/EGameState.h"
#include "assistant/robot/IEmulatorManager.h"
#include "assistant/robot/IRobotScreen.h"
#include "assistant/robot/IState.h"
#include "assistant/robot/MatchMemo.h"
#include "assistant/robot/QuickMatch.h"
#include "assistant/robot/ServerAccount.h"
#include "assistant/robot/WindowFollowUp.h"
#include "assistant/settings/CombatMapInfo.h"
#include "assistant/settings/CombatSenses.h"
#include "engine/core/LockedContainers.h"
#include "engine/core/RandomSource.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/Singleton.h"
#include "engine/system/ElapsedTimer.h"
#include "engine/system/SharedMemory.h"
#include "engine/system/Thread.h"
#include "engine/system/TickTimer.h"
#include "platform/hook/HookFrame.h"
#include "platform/hook/HookServer.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/window/WindowCallLimit.h"
#include "platform/window/WindowTypes.h"
#include "protocol/IAIPresent.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/UIMessage.h"
#include "protocol/UIStatsRecord.h"
#include "protocol/server/ServerRecords.h"
#include "records/SCombatResult.h"
#include "records/SettingsRecords.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

// The client key the server knows this build by, unless the configuration ([Main] "ClientKey")
// names another. Never logged.
inline constexpr const char* kDefaultClientKey = "7c4e1f0a9b3d58e2a61f4c07d9e3b285";

// How long a step waits beyond its own pause for a screenshot taken after its input before it says
// that the screenshot is late; and how long after its input a screenshot must have been asked for
// before a step takes what the input should have brought for missing.
inline constexpr std::int32_t kFrameAfterInputMs = 3000;
// How many screenshots taken after its input a step looks at, at least, before it takes what the
// input should have brought for missing.
inline constexpr std::int32_t kLooksForInputEffect = 3;

// The game's icon on the emulator's home screen, in the order it is looked for: the game is not
// running.
inline constexpr const char* kGameIconKeys[] = {"COCLogo_kpzs", "COCLogo", "coc_logo_bs0931"};

// What a robot is built with. The defaults are the program's; tests replace the parts they fake.
struct SRobotSetup {
    // The name of the hook server and of its shared screenshot block.
    Tamsel::String hookName = kHookServerName;
    // Creates the state of an id, or none; the game layer installs its states here. Create asks
    // for every id and registers what it gets.
    std::function<IState*(EGameState)> createState;
    // The hook's link to the emulator; empty: the socket channel.
    std::function<std::unique_ptr<IHookTransport>()> makeHookTransport;
    // The screen services of the pass; none: nothing is ever recognised.
    IRobotScreen* screen = nullptr;
    // The seed of the robot's random choices; none: the current time.
    std::optional<std::uint32_t> randomSeed;
    // False: Create starts no thread and the owner runs the passes (RunPass) itself.
    bool startThread = true;
    // The emulator manager; none: no emulator window is ever found and restarts fail.
    IEmulatorManager* emulator = nullptr;
    // Sends a packet on the current game session; false when there is none. Empty: never sent.
    std::function<bool(const Tamsel::PacketPtr&)> sendToGameServer;
    // Sub-scene searches that the wide search does not serve first look at a half-size grey copy of
    // the screen (QuickMatch.h).
    bool quickLook = true;
    // Searches of a large part of the screen by the normalised coefficient rule places out on
    // sums of pixel blocks first (WideMatch.h).
    bool wideSearch = true;
};

// A template sub-scene as loaded: its entry of the data table and its decoded image, which is none
// when a reload could not open it. The image is shared, so a match that runs while the main thread
// reloads keeps the image it started with.
struct SMatchSubScene {
    Ravelin::SSubSceneInfo info;
    std::shared_ptr<const GameScene> image;
    // The image's forms for the first look at a reduced screen; empty where that does not apply.
    QuickMatch::SReducedTemplate reduced;
    // The template for searches of a large part of the screen; none where that does not apply.
    std::shared_ptr<const WideMatch::Template> wideTemplate;
};

// An alert sound as loaded.
struct SSound {
    Tamsel::String key;
    Tamsel::String filePath;
    bool locale = false;
    Platform::HSTREAM stream = 0; // 0: none
};

// What a search or an attack leaves for the next visit to the village: whether the army was spent and
// how the training queues are to be set. The village, search and combat states read and write them.
struct SArmyFlags {
    // Clear: with matchCombat on, the village goes straight back to the search.
    bool armyUsed = true;
    // The first training step after entering the village queues the special units...
    bool queueSpecialOnEntry = true;
    // ...or puts the normal queues back.
    bool restoreQueueOnEntry = false;
    // The search wants the special units queued before it starts.
    bool specialUnitsWanted = true;
    // The training queues hold the special units now.
    bool specialUnitsQueued = true;
};

// The main window's own figures, kept in the robot, written and read only by the main window.
struct SMainWindowStats {
    std::int32_t goldPerHour = 0;
    std::int32_t elixirPerHour = 0;
    std::int32_t darkElixirPerHour = 0;
    std::int32_t runMinutes = 0;
    UIStatsRecord lastShown;
};

// The game driver, one per process. Its logic thread runs one pass after another: the network and
// the hook are served, the timers run, the current state does its work, state changes take effect
// and the main window's messages are handled. States wait through Wait, which keeps serving the
// network, the hook and the screenshot timer and returns early once the robot stops working.
//
// Unless a member says otherwise it belongs to the logic thread. Members read on other threads
// are atomics or guarded; the main thread starts, stops and pauses the robot and posts UI packets.
// Pausing is cooperative: the thread halts at the top of a pass or between the slices of a wait,
// where it holds no lock, so a paused robot never blocks the main window or the log.
class Robot : public Tamsel::IThreadStarter,
              public Tamsel::Object,
              public IHookServerNotify,
              public ProtocolUILogic_Server::ICallbackReceiver,
              public Tamsel::Singleton<Robot>,
              public IRobotScreen,
              public ICombatSenses {
public:
    using SMatchSubScene = ::SMatchSubScene;
    using SSound = ::SSound;

    explicit Robot(SRobotSetup setup = {});
    // Ends the thread (resuming it when paused), takes the hook away and stops the hook server.
    ~Robot() override;
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    // Once, on the main thread or on a thread the main thread waits for before it reaches the robot
    // (the application creates it beside the building of its window): sets up the shared block,
    // the hook server, the digit readers and the states, arms the timers and starts the thread.
    // False when the block or the hook server can not be had; the application must not go on then.
    bool Create();

    void ThreadFunction() override;
    // One pass of the loop; the thread runs them while `running`.
    void RunPass();
    // The program's end: ends the thread (resuming it when paused) and waits for it, with the looks
    // again at the emulator's window: once it returns, no pass or wait of the robot runs any more and
    // the robot reaches nothing of the application. A window call the thread is in is abandoned, and
    // its later ones fail at once: an emulator that hangs does not hold the end. A restart of the
    // emulator under way stops waiting and starts nothing. Any thread but the robot's own; also at
    // destruction.
    void EndThread();

    // Any thread. Start queues eUnknown, stop queues eIdle; both end a pause.
    void StartThinking();
    void StopThinking();
    // Main thread.
    void ToggleStartStop();
    void TogglePauseUnPause();
    void OnAppShutdown();
    // Any thread: the packet is handled at the end of the next pass.
    void PostUIPacket(const Tamsel::PacketPtr& packet);
    // Any thread: logs the text and has the main window show it in a message box on its own
    // thread. Severity 0 information, 1 warning, 2 error.
    void RaiseAlert(std::string_view caption, std::string_view text, std::int32_t severity);
    // The emulator manager the robot was set up with; none without one.
    IEmulatorManager* Emulator() const { return m_setup.emulator; }

    // A change takes effect at the end of the pass. Refused (false, logged) for the current state,
    // for a state not registered, and while a change to a lower id is pending.
    bool RequestChangeState(EGameState state);
    // Waits in 30 ms slices, serving the network, the hook and the screenshot timer after each;
    // returns as soon as the robot stops working. Whether it still works: a wait cut short leaves a
    // stale frame that says nothing, so a sequence of steps ends there.
    bool Wait(std::int32_t milliseconds);
    // Sleeps in 100 ms slices while the thread runs and the robot is started; serves nothing.
    void SleepWhileThinking(std::int32_t milliseconds);
    // Running, started and no change pending.
    bool IsWorking() const;

    // Whether the current frame was captured after the last input posted to the emulator: only such
    // a frame shows what became of that input.
    bool IsFrameAfterInput() const;
    // Waits as Wait does until such a frame is the scene; false when none came within the time or
    // the robot stopped working.
    bool WaitForFrameAfterInput(std::int32_t timeoutMs);
    // Waits until the scene is a screenshot taken after the last input, so that what a step looks at
    // shows what its tap (key, wheel turn) did. One that is late is no failure of the game: the step
    // says so once, naming itself, and waits on. A hook that never answers is the screenshots' own
    // failure counting's to handle; its restart of the emulator ends the wait with the others. False
    // only when the robot stopped working.
    bool AwaitFrameAfterInput(std::string_view step);
    // Whether what the step's input should bring shows (`shows` looks at the scene). A screenshot
    // asked for after the input may still show the screen before it: the emulator takes input and
    // answers screenshots apart, and on a loaded machine the one long after the other. So while it
    // does not show, the step looks again at the screenshots that follow, until it shows or
    // kLooksForInputEffect of them showed nothing, the last asked for kFrameAfterInputMs after the
    // input or later in unstarved time: the time the robot's thread waited for a processor does not
    // count. False also when the robot stopped working meanwhile.
    bool ShowsAfterInput(std::string_view step, const std::function<bool()>& shows);
    // Waits as Wait does until a frame newer than the scene is the scene; false once the robot
    // stopped working.
    bool WaitForNextFrame();

    // Requests to the hook, made only while started and hooked.
    bool TakeScreenshot();
    void _RequestHeartBeat();

    // Sends the statistics to the main window, when there is one.
    void UpdateStats();

    // UI messages (the receiver base).
    void On_ResetStats() override;
    void On_FeatureSwitchedOn(std::int32_t feature) override;
    void On_SettingsChanged() override;

    // Before the emulator is restarted: ends the hook of the running one (nothing it sends is taken
    // any more, `hooked` stays false until a client connects again and the hook is to be installed
    // anew) and forgets its window, which it returns: the window told to quit.
    HWND LetGoOfEmulator();

    // Hook notices, from within HookServer::Update on this thread.
    void OnClientConnected() override;
    void OnClientDisconnected() override;
    void OnResponseHeartBeat() override;
    void OnScreenshotOK(bool success, HBITMAP bitmap, std::int32_t value, std::uint64_t askedAtMs,
                        std::int64_t askedAtUnstarvedMs) override;
    void OnRecordDone(std::int32_t first, std::int32_t second) override;

    // The data table, its templates and the sounds (RobotDataTable.cpp). The loads run on the main
    // thread at start-up, a server's table on the robot thread, reloads on the main thread while
    // idle: the loaded sub-scenes and sounds are kept under one lock.
    //
    // Reads a table through the active file system (the package while one is mounted). False when
    // it cannot be opened or is not a table (the table is empty then).
    bool _LoadDataTable(const Tamsel::String& name, SDataTable& table);
    // Decodes the template of every sub-scene of the table whose key is not loaded yet.
    void _LoadMatchSubScene(const SDataTable& table);
    // Opens the sound of every entry of the data table, from the data folder on disk.
    void _LoadSounds();
    // Reloads the images (and sounds) that depend on the game language (bit 0x01) or the Christmas
    // setting (bit 0x10). False when something could not be reloaded.
    bool ReloadDataFor(std::uint32_t changes);
    void SoundAlert(const Tamsel::String& key, bool force);

    // Recognition on the current screenshot, by data-table key (RobotRecognition.cpp).
    bool _IsSubSceneMatched(const Tamsel::String& key, SRectList& hits) override;
    bool _IsSubSceneMatchedInRect(const Tamsel::String& key, const SRect& rect, SRectList& hits);
    // Clicks the centre of the sub-scene's search area, without matching.
    void ClickMatchSubScene(const Tamsel::String& key, bool leftButton);
    // The digits in a number area (or the given part of the screen) with the area's preparation;
    // empty when nothing can be read. RecognitionForce reads with the troop-count samples.
    Tamsel::String Recognition(const Tamsel::String& key, bool stripBlanks, const SRect* area = nullptr,
                               bool saveImage = false);
    Tamsel::String RecognitionForce(const Tamsel::String& key, bool stripBlanks, const SRect* area = nullptr,
                                    bool saveImage = false);
    bool _RecogMyStorages();
    bool _RecogMyStorages_Combat(bool log);
    // Bits: 0x01 gold, 0x02 elixir, 0x04 dark elixir, 0x08 gems, 0x10 trophies, 0x20 free builders.
    void _RecogMyResources(std::uint32_t bits);
    EGameState JudgeScreenState();
    bool GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue) override;
    std::int32_t GetMatchKind() const override;
    std::int32_t GetResourcePriority() const override;
    bool IsSubSceneMatched(const Tamsel::String& key) override;
    // Whether the data table gave the sub-scene a template that loaded: an older table may lack one
    // that a state can do without.
    bool HasSubScene(const Tamsel::String& key);

    // Input to the emulator window (RobotInput.cpp). FindBSWindow, ScreenToBSClient, ToggleShowBS,
    // StopThinking and RestartBS are also called on the main thread, under its own limit for the
    // window's answers (Platform::WindowCallLimit). What a window that did not answer kept from
    // being done is said in the log, never claimed as done; a change it did not answer may still be
    // made, so the window is looked at again once it answers (LookAgainAtWindow).
    HWND FindBSWindow();
    // False when the point is outside the client area, or the window gave no place.
    bool ScreenToBSClient(Platform::POINT& point);
    void Click(const cv::Point& point, std::int32_t count, std::int32_t pauseMs);
    void ClickBlank();
    void Press(const cv::Point& point, std::int32_t durationMs);
    void ClickRect(const SRect& rect, std::int32_t count, std::int32_t pauseMs);
    void PressRect(const SRect& rect, std::int32_t durationMs);
    void ToggleShowBS();
    bool RestartBS(bool startGame, std::int32_t timeoutMs);
    // RestartBS on a thread of its own, for the main window, which must not stand still for the
    // seconds a restart takes. False (logged) while an earlier one still runs.
    bool RestartBSInBackground(bool startGame, std::int32_t timeoutMs);
    // Waits for the restart in the background to end, when one runs.
    void JoinBackgroundRestart();
    // Says in the log what an action on the emulator's window left undone and why: the window did
    // not answer (ERROR_TIMEOUT), or there is none.
    static void SayWindowFailure(std::uint32_t error, std::string_view leftUndone);
    // Any thread, after a change of the emulator's window that got no answer: its request went out,
    // so the window's owner may yet make it. `look` reads the window on a thread of the robot's, as
    // patient as the robot's own calls, and says what it found (WindowFollowUp).
    void LookAgainAtWindow(WindowFollowUp::Look look);
    void ShrinkGameScene(bool clickBlank);
    bool CheckZoomedOK(std::int32_t attempts);
    void _RestartCOC(bool saveScreenshot);
    void _ClosePopupAds();

    // Screenshots and the combat history (RobotScreenshots.cpp).
    void SaveAbnormalScreenshot(const Tamsel::String& reason) override;
    // Deletes screenshots older than the days (-1: as the settings say; 0: all). The number of
    // files deleted, or -1 when cleaning is off. Uses no robot member.
    static std::int32_t CleanScreenshots(std::int32_t days);
    void _RecogLoots();

    // The microseconds of the engine's monotonic clock, the time base of the run-time statistics.
    static std::int64_t StatsNow();

    // Session state: 0 connecting, 1 connected, 2 registration or login sent, 3 logged in, 4 not
    // connected. Written by the application's connect and by the session on network threads.
    std::atomic<std::int32_t> serverState{4};
    // Which built-in game server to connect to; set by the main window's login commands.
    std::atomic<std::int32_t> serverIndex{0};
    // The player's account as the server last sent it, with the register and login texts that a
    // new link sends: written by the dialogs and the game session, read by the windows.
    ServerAccount account;
    Tamsel::String clientVersion = "PC:3.00";
    Tamsel::String clientKey;
    // Eleven words each login resets, copied into drop-scheme requests.
    ProtocolGameServer::DropOptions loginRecord{};

    std::map<EGameState, std::unique_ptr<IState>> states;
    // Read by the main thread to decide between start and stop.
    std::atomic<EGameState> currentState{eIdle};
    EGameState pendingState = eStateMax;
    bool matchingInterrupted = false;
    bool gameEnteredSinceBSStart = false;
    bool repairNeeded = false;
    bool zoomCheckNeeded = true;
    std::int32_t restartGameCount = 0;
    // Grows at every sign beyond doubt that the game is alive: an attack begins (a troop card is
    // tapped), the game or the emulator is started anew. The same loot read before and after one is
    // no game frozen on a base.
    std::uint32_t gameLifeSigns = 0;
    // State requests from other threads; one is taken per pass.
    Tamsel::LockedQueue<EGameState> stateQueue;

    std::atomic<bool> running{false};
    std::atomic<bool> thinking{false};
    std::atomic<bool> paused{false};
    Tamsel::Thread thread;
    UIPacketQueue uiQueue;

    // The player's settings as copied at the last screenshot tick; states read only this copy.
    Ravelin::SCOCSettings settings;
    Tamsel::STickTimer heartBeatTimer;
    Tamsel::STickTimer heartBeatTimeout;
    std::int32_t heartBeatMisses = 0;
    // Screenshot requests in a row that brought no frame while the hook client was connected.
    std::int32_t screenshotFailures = 0;
    Tamsel::ElapsedTimer frameClock;
    bool hooked = false;
    bool screenshotPending = false;
    Tamsel::STickTimer screenshotTimer;
    Tamsel::STickTimer crashCheckTimer;
    Tamsel::SharedMemory sharedMemory;
    // [Main] "ScreenshotPassed": keep screenshots of the bases the search skips.
    bool screenshotPassed = false;
    // Bit n: the main window reported feature n switched on; the village state consumes them.
    std::uint32_t featureBits = 0;

    // What the target search found on the chosen base.
    std::int32_t targetGold = 0;
    std::int32_t targetElixir = 0;
    std::int32_t targetDarkElixir = 0;
    std::int32_t targetTrophies = 0;
    std::uint32_t matchKind = 0;
    std::int32_t targetActivity = 0;
    Tamsel::String targetNote;
    // The model of the current attack, built by the search and used by the combat state.
    CombatMapInfo combatMap;
    SArmyFlags armyFlags;
    SMainWindowStats mainWindowStats;

    // Statistics counters.
    std::int32_t searchCount = 0;
    std::int32_t searchCountAtLastCombat = 0;
    std::int32_t combatCount = 0;
    std::int32_t abnormalCount = 0;
    std::int64_t lootGold = 0;
    std::int64_t lootElixir = 0;
    std::int64_t lootDarkElixir = 0;
    std::int64_t availableGold = 0;
    std::int64_t availableElixir = 0;
    std::int64_t availableDarkElixir = 0;
    std::int64_t wallGold = 0;
    std::int64_t wallElixir = 0;
    std::int64_t buildingGold = 0;
    std::int64_t buildingElixir = 0;
    std::int64_t buildingDarkElixir = 0;
    // Recognised on this thread, read by the market window on the main thread; -1: not yet.
    std::atomic<std::int32_t> townHallLevel{-1};
    std::int32_t searchGoldSpent = 0;
    std::int32_t trainingElixirSpent = 0;
    std::int32_t trainingDarkElixirSpent = 0;
    std::int32_t trophies = 0;
    std::int32_t gold = 0;
    std::int32_t elixir = 0;
    std::int32_t darkElixir = 0;
    std::int32_t gems = 0;
    std::int32_t freeBuilders = 0;
    std::int32_t combatGold = 0;
    std::int32_t combatElixir = 0;
    std::int32_t combatDarkElixir = 0;
    // Run time counted while attacking is switched on, in microseconds; StatsNow time base.
    std::int64_t runTime = 0;
    std::int64_t lastStatsTime = 0;
    Tamsel::STickTimer statsTimer;

    // One record per attack, in the order of the attacks: appended on this thread, copied whole by
    // the windows on theirs, both under the lock.
    Tamsel::ThreadMutex combatResultsLock;
    Tamsel::Vector<Ravelin::SCombatResult> combatResults;

    // The main window's outlet; set and cleared by the main window.
    PresentOutlet present;
    DigitalRecognition digitsForce;
    DigitalRecognition digitsCommon;
    // Every random choice of the game logic draws from here.
    Tamsel::RandomSource random;

    // Sends a request on the current game session, from any thread; false when there is none.
    bool SendToGameServer(const Tamsel::PacketPtr& packet) const
    {
        return m_setup.sendToGameServer && m_setup.sendToGameServer(packet);
    }

    // The server's drop scheme for the current attack; the flag is set when it has arrived.
    bool dropSchemeReceived = false;
    ProtocolGameServer::SDropSchemeResponse dropScheme;
    // The settings market's lists as the server last sent them, read by the market window.
    Tamsel::ThreadMutex marketLock;
    Tamsel::Map<std::int32_t, Ravelin::SUploadedSettingInfo> marketList;
    Tamsel::Map<std::int32_t, Ravelin::SUploadedSettingInfo> inventory;
    std::int32_t inventorySlots = 0;
    Tamsel::Vector<Ravelin::SBillboardItem> billboard;

    // The latest screenshot, or none. Shared: a notice that waits keeps the frame it checks while a
    // notice inside the wait replaces it.
    std::shared_ptr<GameScene> scene;
    // Where the scene stands among the frames: its number (from 1; 0 before the first) and the
    // robot-clock millisecond its screenshot was asked for, the earliest it can have been captured,
    // with that moment in the unstarved time of the robot's thread (Tamsel::UnstarvedMilliseconds).
    struct SFrameStamp {
        std::uint64_t sequence = 0;
        std::int64_t capturedAtMs = -1;
        std::int64_t capturedAtUnstarvedMs = -1;
    };
    SFrameStamp frameStamp;
    // The robot-clock millisecond of the last tap, press, key or wheel turn posted to the emulator,
    // and that moment in unstarved time (Tamsel::UnstarvedMilliseconds); -1: none yet.
    std::int64_t lastInputMs = -1;
    std::int64_t lastInputUnstarvedMs = -1;
    // The emulator's window and how the player last set it (0 not set, 1 shown, 2 hidden); the main
    // thread uses both too.
    std::atomic<HWND> bsWindow{nullptr};
    std::atomic<std::int32_t> bsVisibility{0};
    // The last "try later" screen was the one for another device's login; where to click then.
    bool anotherDevice = false;
    cv::Point tryLaterPoint;
    SDataTable dataTable;
    // Under the data lock (see the loads above).
    Tamsel::Map<Tamsel::String, SMatchSubScene> subScenes;
    Tamsel::Map<Tamsel::String, SSound> sounds;
    // A failed combat-history write has been shown to the player and none has succeeded since;
    // guarded by combatResultsLock, under which the rows are written.
    bool historyFailureShown = false;

private:
    void _WaitWhilePaused();
    // Sets the pause flag; the previous value.
    bool _SetPaused(bool paused);
    void _UpdateNetwork();
    void _CopySettings();
    void _UpdateHook();
    void _OnHeartBeatTimeout();
    void _StatsStep();
    void _RunCurrentState(std::int32_t elapsedMs);
    void _CheckGameClosed();
    void _SwitchState();
    void _DispatchUIPackets();
    // Tells the main window and ends a pause.
    void _OnRunningChanged(bool running);
    IState* _State(EGameState state);

    // Senses and hands.
    std::optional<SMatchSubScene> _FindSubScene(const Tamsel::String& key);
    bool _ReloadSubScene(SMatchSubScene& subScene);
    Tamsel::String _Recognize(const DigitalRecognition& reader, float minHeightRatio, std::int32_t mode,
                              const Tamsel::String& key, bool stripBlanks, const SRect* area, bool saveImage);
    bool _MatchTemplate(const GameScene& screen, const GameScene& tmpl, const Ravelin::SSubSceneInfo& info,
                        const SRect& rect, SRectList& hits, std::int32_t& found);
    bool _IsZoomedOut();
    void _PostClick(const cv::Point& point, bool leftButton);
    // Posts input to the emulator's window and notes its time.
    bool _PostInput(HWND window, std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);
    // Posts input to the emulator's window as it is at each try, trying again in wait slices while
    // `retryMs` lasts (spent as it goes; none: one try). The first input of a run that never went
    // through is logged with its cause.
    bool _DeliverInput(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam,
                       std::int32_t* retryMs = nullptr);
    void _OnScreenshotFailed();
    // The hook is gone: unhooked, no scene, and no installation left to take away.
    void _ForgetHook();
    // Makes the delivered frame, asked for at that time (robot clock, and unstarved time), the scene;
    // false when there was nothing to look at.
    bool _TakeFrame(HBITMAP bitmap, std::int64_t askedAtMs, std::int64_t askedAtUnstarvedMs);
    // A scene of the pool that nobody but the pool holds, to be drawn over; a new one when both are held.
    std::shared_ptr<GameScene>& _FreeFrame();
    void _CheckAbnormalScreens();
    void _HideEmulatorAfterReconnect();
    // Tells the main window whether the emulator's window is shown, and sets `bsVisibility` to it for
    // the player's own choice. With `unlessToldSince` (a count of _VisibilityTold), only when the
    // main window was told nothing since, which would be newer; false then.
    bool _TellVisibility(bool shown, bool playersChoice, std::optional<std::uint64_t> unlessToldSince = {});
    std::uint64_t _VisibilityTold();
    // After a show or hide that got no answer: says so, and looks again once the window answers.
    void _FollowUpShow(HWND window, bool show, bool playersChoice);
    // The look again (WindowFollowUp::Look): says whether the window was shown or hidden after all and
    // tells the main window (and, for the player's own choice, `bsVisibility`) what it is.
    bool _LookAgainAtVisibility(HWND window, bool show, bool playersChoice);
    void _AppendCombatHistory(const Ravelin::SCombatResult& result);
    void _ForgetWindow();
    // Shows a hidden emulator window and brings one parked off screen back into sight.
    void _BringEmulatorBack();
    // The screen's reduced copy for the quick first look, made once per screenshot.
    const cv::Mat& _ReducedScreen(const std::shared_ptr<GameScene>& screen);
    // The wide search's view of the screen when it serves a search of the template in the
    // rectangle; none otherwise.
    WideMatch::Screen* _WideScreen(const std::shared_ptr<GameScene>& screen, const SMatchSubScene& entry,
                                   const SRect& rect);

    SRobotSetup m_setup;
    std::unique_ptr<HookServer> m_hookServer;
    bool m_created = false;
    std::mutex m_pauseMutex;
    // Guards subScenes and sounds.
    std::mutex m_dataMutex;
    // One emulator restart at a time.
    std::mutex m_restartMutex;
    // The restart the main window asked for, while it runs.
    std::mutex m_backgroundRestartMutex;
    std::thread m_backgroundRestart;
    std::atomic<bool> m_backgroundRestartRunning{false};
    // The pixels of the latest frame as read from the shared block.
    std::vector<unsigned char> m_frameBytes;
    // The scenes frames are drawn into, reused while nobody else holds them: fresh frame-sized pages
    // for every screenshot cost more than the conversion. One is the current scene; a state may
    // still hold the other.
    std::array<std::shared_ptr<GameScene>, 2> m_framePool;
    // How many frames came.
    std::uint64_t m_framesTaken = 0;
    std::shared_ptr<GameScene> m_reducedSource;
    // Redrawn in place for each frame: fresh pages for every screenshot cost more than the reduction.
    cv::Mat m_reducedScreen;
    // The screen of the last wide search and the block sums its searches share.
    std::shared_ptr<GameScene> m_wideSource;
    WideMatch::Screen m_wideScreen;
    MatchMemo m_matchMemo;
    std::condition_variable m_resumed;
    // Inputs that did not reach the emulator's window since the last that did.
    std::int32_t m_lostInputs = 0;
    // How often the main window was told whether the emulator's window is shown: a look again tells
    // what it found only when nothing was told since it asked, which would be newer.
    std::mutex m_visibilityMutex;
    std::uint64_t m_visibilityTold = 0;
    // Asked at the program's end, which a restart of the emulator looks at.
    std::stop_source m_end;
    // The limit of the thread's window calls and of the looks again: none but the end's, which
    // abandons it.
    Platform::WindowCallLimit m_windowCalls;
    WindowFollowUp m_windowFollowUp{m_windowCalls};
};
