// quillfern: the assistant. It runs in its home folder (see HomeFolder.h); its configuration,
// data, logs, screenshots and registry file are found there.

#include "assistant/app/HomeFolder.h"
#include "assistant/app/QuillfernApp.h"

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
    // A peer that goes away must not end the program: sends report it instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Programming errors of the toolkit are not the player's to answer.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new QuillfernApp);
    return wxEntry(argc, argv);
}
