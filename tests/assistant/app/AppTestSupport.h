#pragma once

// A home folder for the program, laid out as the build lays out its own (the data folder's entries
// and the packed data.pkg linked in, the default configuration), with a registry file and a runtime
// folder of its own; the test runs in it. The emulator's registry values are there unless a test
// removes them, the interface is English and this version's help counts as shown, so that a start
// shows no box unless a test asks for one.

#include "assistant/app/QuillfernApp.h"
#include "platform/registry/FileRegistryStore.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class AppHomeTest : public ::testing::Test {
public:
    AppHomeTest();
    ~AppHomeTest() override;

    static QuillfernApp& App();
    // The program's start-up, as the toolkit runs it.
    bool Start();
    // Closes the main window as the toolkit destroys it, then the program's exit.
    void Stop();

    // Every log file of the home, one after the other.
    std::string LogText() const;

    void SetRegistryNumber(const char* name, std::uint32_t value);
    std::uint32_t RegistryNumber(const char* name);

    TempFolder folder;
    const std::filesystem::path home = folder / "home";
    const std::filesystem::path runtime = folder / "runtime";

    const bool laidOut;
    ScopedEnvironment useRuntime{"XDG_RUNTIME_DIR", runtime.string()};
    ScopedEnvironment silentAudio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnvironment useHome{"QUILLFERN_HOME", home.string()};
    Platform::FileRegistryStore registry{home / "registry.ini"};
    Platform::ScopedRegistry useRegistry{registry};
    GuiTest::ScopedWorkingDirectory inHome{home};
};

// Lays out a program home in the folder: links to the data and the package, and the default
// configuration.
void LayOutProgramHome(const std::filesystem::path& home);
