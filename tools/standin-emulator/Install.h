#pragma once

#include "tools/standin-emulator/StandinHome.h"

#include <cstdint>
#include <string>

namespace Standin {

inline constexpr const char* kToolNames[] = {"HD-Quit.exe", "HD-RunApp.exe", "HD-StartLauncher.exe", "HD-ApkHandler.exe"};

struct SInstall {
    Config config;                      // the emulator program is filled in by Install
    std::string version = "0.9.1.4053"; // the registry's "Version"
    std::uint32_t width = 800;          // the frame-buffer values
    std::uint32_t height = 666;
    std::uint32_t renderMode = 1;       // "GlRenderMode"
};

// Lays out the home folder (the install folder with the four tools found next to `emulatorProgram`,
// the user folder, the configuration) and writes the emulator's registry values, as the emulator's
// installer would. False with the reason in `error`.
bool Install(const Home& home, SInstall setup, const std::string& emulatorProgram, std::string& error);

} // namespace Standin
