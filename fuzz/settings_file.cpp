// The ".coc" settings file: a file of the input's bytes read as the application loads it (into a
// copy of the standard settings, then the load fix-ups). A file of up to 4 KiB that loads must be
// saved and loaded again to the same settings; for larger ones (a whole saved record is 13 KiB)
// that second pass would halve the speed of the run.
//
// Input: the file, header and body.

#include "support/FuzzSupport.h"

#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"

using namespace Ravelin;

namespace {

constexpr std::size_t kRoundTripLimit = 4096;

Fuzz::MemoryFile* g_file = nullptr;
const SCOCSettings* g_standard = nullptr;

// What the application does with a file it opens: a copy of what it has, the file read into it,
// the fix-ups applied only when the whole file loaded.
bool Load(SCOCSettings& settings)
{
    settings = *g_standard;
    if (!ReadSettingsFile(g_file->Path(), settings))
        return false;
    ApplyLoadFixUps(settings);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    g_file = new Fuzz::MemoryFile;
    auto* standard = new SCOCSettings;
    ResetSettings(*standard);
    g_standard = standard;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_file->Assign(data, size);
    SCOCSettings loaded;
    if (!Load(loaded) || size > kRoundTripLimit)
        return 0;

    const std::string saved = BuildSettingsFile(loaded);
    g_file->Assign(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    SCOCSettings again;
    if (!Load(again))
        Fuzz::Fail("saved settings do not load");
    if (!(again == loaded))
        Fuzz::Fail("settings changed through saving");
    return 0;
}
