#include "tools/standin-emulator/Install.h"

#include "platform/registry/RegKey.h"

#include <filesystem>

namespace Standin {
namespace {

using Platform::HKEY_LOCAL_MACHINE;
using Platform::RegKey;

bool WriteRegistry(const Home& home, const SInstall& setup)
{
    RegKey emulator(HKEY_LOCAL_MACHINE, "Software\\BlueStacks");
    // The user folder is joined with the names below it as it stands, so it ends in a separator.
    bool written = emulator.SetValue("InstallDir", home.InstallFolder().string()) &&
                   emulator.SetValue("Version", setup.version) &&
                   emulator.SetValue("UserDefinedDir", home.UserFolder().string() + "/");
    RegKey frameBuffer(emulator, "Guests\\Android\\FrameBuffer\\0");
    const std::pair<const char*, std::uint32_t> sizes[] = {
        {"FullScreen", 0},           {"Width", setup.width},       {"Height", setup.height},
        {"WindowWidth", setup.width}, {"WindowHeight", setup.height}, {"GuestWidth", setup.width},
        {"GuestHeight", setup.height},
    };
    for (const auto& [name, value] : sizes)
        written = frameBuffer.SetValue(name, value) && written;
    RegKey config(emulator, "Guests\\Android\\Config");
    return config.SetValue("GlRenderMode", setup.renderMode) && written;
}

} // namespace

bool Install(const Home& home, SInstall setup, const std::string& emulatorProgram, std::string& error)
{
    std::error_code failure;
    std::filesystem::create_directories(home.InstallFolder(), failure);
    if (!failure)
        std::filesystem::create_directories(home.InputMapperFolder(), failure);
    if (failure) {
        error = "can not make " + home.Folder().string() + ": " + failure.message();
        return false;
    }
    const std::filesystem::path builtTools = std::filesystem::path(emulatorProgram).parent_path();
    for (const char* tool : kToolNames) {
        std::filesystem::copy_file(builtTools / tool, home.InstallFolder() / tool,
                                   std::filesystem::copy_options::overwrite_existing, failure);
        if (failure) {
            error = "can not install " + std::string(tool) + ": " + failure.message();
            return false;
        }
    }
    setup.config.emulator = emulatorProgram;
    setup.config.scenario = std::filesystem::absolute(setup.config.scenario).string();
    if (!home.SaveConfig(setup.config, error))
        return false;
    if (!WriteRegistry(home, setup)) {
        error = "can not write the registry values";
        return false;
    }
    return true;
}

} // namespace Standin
