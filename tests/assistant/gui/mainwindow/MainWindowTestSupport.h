#pragma once

// The main window with the services it is built with: the application's services, an emulator
// manager that read a registry of the test's own, a robot that never runs, and a log manager whose
// "Logic" lines the window shows.

#include "assistant/gui/mainwindow/GUIFrameMain.h"
#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MainWindowWorld {
    // The emulator's registry "Version" (none: no emulator installed) and the program's "Version",
    // the version whose help was shown last (none: never); the application's services, which a
    // test may give a network of its own. With `robotFindsEmulator` the robot reaches the emulator's
    // window through the emulator manager, as the program's does; the test then gives the process a
    // window system of its own.
    explicit MainWindowWorld(std::optional<std::string> emulatorVersion = "0.9.1.4053",
                             std::optional<std::string> helpShownFor = "3.02",
                             std::unique_ptr<ApplicationServices> services = std::make_unique<ApplicationServices>(),
                             bool robotFindsEmulator = false);

    // The window starts the sound library; no test listens.
    ScopedEnvironment silentAudio{"SDL_AUDIODRIVER", "dummy"};
    Platform::MemoryRegistryStore registry;
    Platform::ScopedRegistry useRegistry{registry};
    Tamsel::ScopedLogCapture logs;
    std::unique_ptr<ApplicationServices> services;
    ApplicationServices& app;
    std::unique_ptr<BSManager> emulator;
    Robot robot;
};

class MainWindowProbe : public GUIFrameMain {
public:
    explicit MainWindowProbe(wxWindow* parent, const TrayIconFactory& makeTrayIcon = {},
                             const ServicesWait& waitForServices = {},
                             GuiTest::Pages pages = GuiTest::Pages::EachOpened);
    ~MainWindowProbe() override { DetachFromOtherThreads(); }

    FrameMainHeader& Header() { return *this; }
    FrameMainOverviewPage& Overview() { return *this; }
    FrameMainTrainingPage& Training() { return *this; }
    FrameMainDonatePage& Donate() { return *this; }
    FrameMainRealtimePage& Realtime() { return *this; }
    FrameMainSystemPage& System() { return *this; }
    FrameMainAccountPage& Account() { return *this; }
    FrameMainMatchPage& Match() { return *this; }
    FrameMainUpgradePage& Upgrade() { return *this; }

    using GUIFrameMain::BoundPages;
    using GUIFrameMain::closing;
    using GUIFrameMain::donateModel;
    using GUIFrameMain::OnButtonClickGenerate;
    using GUIFrameMain::OnButtonClickMoveDown;
    using GUIFrameMain::OnButtonClickMoveUp;
    using GUIFrameMain::OnButtonClickResetAllSettings;
    using GUIFrameMain::OnRibbonToolLoad;
    using GUIFrameMain::OnRibbonToolSave;
    using GUIFrameMain::OnRibbonToolSaveAs;
    using GUIFrameMain::PushSettingsIntoWidgets;
    using GUIFrameMain::TransferSettingsFromWidgets;
    using GUIFrameMain::colourTable;
    using GUIFrameMain::OnRibbonToolStartStop;
    using GUIFrameMain::operationNames;
    using GUIFrameMain::uiPacketQueue;
    using GUIFrameMain::uiQueueTimer;

    // One tick of the queue timer.
    void DrainQueue();

    // The file dialogs: each takes the next answer (an empty one cancels) and is noted.
    struct SFileDialog {
        wxString caption;
        wxString wildcard;
        long style;
    };
    std::vector<Tamsel::WString> fileAnswers;
    std::vector<SFileDialog> fileDialogs;
    Tamsel::WString ChooseFile(const wxString& caption, const wxString& wildcard, long style) override;

    // The log list's rows, as the list holds them once its page is seen: time column, content
    // column and text colour.
    struct SLogRow {
        wxString time;
        wxString text;
        wxColour colour;
    };
    std::vector<SLogRow> LogRows();
};

// The engine clock's wall time at a local date and time, for a hand-moved clock.
Tamsel::IClock::WallTime LocalWallTime(int year, int month, int day, int hour, int minute, int second);
