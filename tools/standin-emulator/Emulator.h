#pragma once

#include "tools/standin-emulator/Scenario.h"
#include "tools/standin-emulator/StandinHome.h"

#include <string>

namespace Standin {

// Runs the emulator, from its launcher's desktop, until it is told to quit (or its lifetime ends): its window under the
// emulator's title, sized by the frame-buffer values in the registry; the hook's emulator side,
// which hands out the scenario's current screen; the tools' commands on the control socket; the
// scenario moved on by input and time, every input written to the input log. The exit code: 0 after
// a quit, 1 when it could not start.
int RunEmulator(const Home& home, const Config& config, Scenario scenario);

} // namespace Standin
