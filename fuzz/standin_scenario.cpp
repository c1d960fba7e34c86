// The stand-in emulator's scenario files (and the scripts a user writes for its game): the input's
// bytes read as a scenario's JSON text. What the loader promises is checked on every result: a
// text it refuses says why, and a scenario it takes can be played: every screen shown, its
// transitions' conditions tested and its timed ones taken, without composing frames.
//
// Input: the text, all of it.

#include "support/FuzzSupport.h"

#include "tools/standin-emulator/Scenario.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    std::optional<Standin::Scenario> scenario =
        Standin::Scenario::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!scenario) {
        if (error.empty())
            Fuzz::Fail("a refused scenario gives no reason");
        return 0;
    }
    std::vector<std::string> names;
    for (const auto& [name, screen] : scenario->screens)
        names.push_back(name);
    Standin::ScenarioPlayer player(std::move(*scenario), [](const std::string&) { return true; });
    std::int64_t now = 0;
    for (const std::string& name : names) {
        if (!player.Show(name, now))
            Fuzz::Fail("a screen of the scenario cannot be shown");
        now += 10000;
        player.OnTime(now);
        player.OnMessage({Platform::WM_KEYDOWN, Platform::VK_DOWN, 0}, now);
        player.OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(400, 300)}, now);
        player.OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(400, 300)}, now + 100);
    }
    return 0;
}
