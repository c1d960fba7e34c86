#pragma once

#include "assistant/app/OpenModalDialogs.h"
#include "assistant/app/QuillfernServices.h"
#include "assistant/gui/mainwindow/GUIFrameMain.h"
#include "assistant/gui/widgets/StartupBoxes.h"
#include "engine/crash/CrashHandler.h"
#include "engine/system/EndRequestSignals.h"
#include "platform/instance/SingleInstance.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <future>
#include <memory>

// The program's application object: it starts the program in a fixed order (single instance,
// emulator manager, configuration, log system, data folders and package, registry choices, skin,
// interface language, settings, then network and robot on another thread while the main window
// builds its widgets, then the rest of the main window) and takes it down again at exit. The
// services it starts live in QuillfernServices, which the robot and the windows reach as the
// ApplicationServices singleton; the windows never need this class.
//
// A start-up that fails part-way takes down again whatever it had started, the network's threads
// included, before the process ends.
//
// SIGTERM, SIGINT and SIGHUP end the program as the main window's close does, without its
// questions: settings not saved stay so (the log says it); a dialog or message box open then, or
// shown afterwards (the start-up's next box), is closed first, as its window's close does. A
// second one, or 10 s without an end, ends the process at once (EndRequestSignals).
class QuillfernApp : public wxApp {
public:
    QuillfernApp();
    ~QuillfernApp() override;

    // Opens the display. Nothing here draws with OpenGL, yet the toolkit would load the system's
    // OpenGL driver (tens of megabytes, a good part of the start) to choose visuals for it: unless
    // the player says otherwise, it is told not to, for this process only.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;

    // The main window; none before start-up made it and after it was destroyed.
    GUIFrameMain* GetMainFrame() const { return m_mainFrame.get(); }
    // None before OnInit and after OnExit.
    QuillfernServices* GetServices() const { return m_services.get(); }

    // The text in the interface language.
    static wxString Translate(const char* text);

private:
    // The steps of OnInit; false ends the start-up (each has said why).
    bool _ReadConfiguration();
    bool _StartLogSystem();
    void _PrepareDataFolders();
    bool _MountDataPackage();
    void _ApplyInterfaceLanguage();
    // Makes the robot, then starts the network and creates the robot on another thread: true
    // there when the robot was created.
    std::future<bool> _StartRobotAndNetwork();
    // The robot that was not created goes, with the network; the player is told.
    void _ReportRobotNotStarted();
    // Takes down what start-up made (the services in their exit order), then lets another
    // instance start.
    void _Shutdown();
    // On the main thread, for the signal that asked the end.
    void _EndAsAsked(int signal);

    Tamsel::CrashHandler m_crashHandler;
    // A signal's end waits for none to be open.
    OpenModalDialogs m_modalDialogs;
    std::unique_ptr<Tamsel::EndRequestSignals> m_endSignals;
    // A signal asked the end before the main window was there to close.
    bool m_endAsked = false;
    // What the start-up found before the main window was made, told over it once it shows.
    StartupBoxes m_startupBoxes;
    std::unique_ptr<Platform::SingleInstanceLock> m_instanceLock;
    std::unique_ptr<QuillfernServices> m_services;
    wxWeakRef<GUIFrameMain> m_mainFrame;
    // Asking the system to stay awake waits on the system bus, which may take long to refuse: it
    // runs beside the start-up, and its line is written before the log goes.
    std::future<bool> m_keepAwake;
};

wxDECLARE_APP(QuillfernApp);
