// quillfern: the assistant. It runs in its home folder (see HomeFolder.h); its configuration,
// data, logs, screenshots and registry file are found there.

#include "assistant/app/HomeFolder.h"
#include "assistant/app/QuillfernApp.h"
#include "engine/system/EndRequestSignals.h"

#include <wx/log.h>

#include <csignal>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    std::error_code ignored;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::string error;
    if (!EnterHomeFolder(executable, error)) {
        std::cerr << "quillfern: " << error << std::endl;
        return 1;
    }
    // A shell starts a command it runs in the background with SIGINT and SIGQUIT ignored, and exec
    // keeps them so: SIGINT ends the program however it was started.
    for (const int signal : {SIGINT, SIGQUIT})
        std::signal(signal, SIG_DFL);
    // A peer that goes away must not end the program: sends report it instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Programming errors of the toolkit are not the player's to answer.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new QuillfernApp);
    const int status = wxEntry(argc, argv);
    // An end that a signal asked for ends by that signal, as whoever sent it expects.
    Tamsel::EndRequestSignals::EndByReceivedSignal();
    return status;
}
