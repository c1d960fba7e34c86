#include "tests/assistant/app/AppTestSupport.h"

#include "platform/registry/RegKey.h"
#include "tests/platform/FileBytes.h"

#include <wx/app.h>

void LayOutProgramHome(const std::filesystem::path& home)
{
    const std::filesystem::path source = QUILLFERN_GUI_TEST_SOURCE_DIR;
    std::filesystem::create_directories(home / "data");
    for (const auto& entry : std::filesystem::directory_iterator(source / "data"))
        std::filesystem::create_symlink(entry.path(), home / "data" / entry.path().filename());
    std::filesystem::create_symlink(QUILLFERN_DATA_PKG, home / "data/data.pkg");
    std::filesystem::copy_file(source / "assistant/app/program/Quillfern.ini", home / "Quillfern.ini");
}

AppHomeTest::AppHomeTest()
    : laidOut([this] {
          LayOutProgramHome(home);
          std::filesystem::create_directories(runtime);
          std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
          return true;
      }())
{
    Platform::RegKey emulator(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks");
    emulator.Create();
    emulator.SetValue("InstallDir", (folder / "emulator/").string());
    emulator.SetValue("Version", "0.9.1.4053");
    SetRegistryNumber("Language", 1);
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("Version", "3.02");
}

AppHomeTest::~AppHomeTest()
{
    if (App().GetServices())
        Stop();
}

QuillfernApp& AppHomeTest::App()
{
    return *static_cast<QuillfernApp*>(wxApp::GetInstance());
}

bool AppHomeTest::Start()
{
    return App().OnInit();
}

void AppHomeTest::Stop()
{
    if (GUIFrameMain* frame = App().GetMainFrame())
        GuiTest::DestroyWindow{}(frame);
    App().OnExit();
}

std::string AppHomeTest::LogText() const
{
    std::string text;
    std::error_code missing;
    for (const auto& file : std::filesystem::directory_iterator(home / "Log", missing))
        text += ReadBytes(file.path());
    return text;
}

void AppHomeTest::SetRegistryNumber(const char* name, std::uint32_t value)
{
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue(name, value);
}

std::uint32_t AppHomeTest::RegistryNumber(const char* name)
{
    std::uint32_t value = 99;
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).QueryValue(name, value);
    return value;
}
