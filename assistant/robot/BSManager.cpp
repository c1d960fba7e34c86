#include "assistant/robot/BSManager.h"

#include "assistant/settings/ApplicationServices.h"
#include "engine/text/StringUtil.h"
#include "platform/window/WindowApi.h"

#include <sstream>

namespace {

constexpr const char* kEmulatorKey = "Software\\BlueStacks";
constexpr const char* kRenderConfigKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\Config";
constexpr const char* kFrameBufferKey = "Guests\\Android\\FrameBuffer\\0";
constexpr const char* kVersionMissing = "NotFound, need 0.8.10.3096+";
constexpr const char* kInstallMissing =
    "You have NOT installed the right version of BlueStacks. Quillfern will NOT work.";
// The oldest version whose key mapping zooms out with the Down key.
constexpr std::array<std::int32_t, 4> kRightVersion{0, 8, 10, 3096};
// From this version on the emulator's render mode is read.
constexpr std::array<std::int32_t, 4> kRenderModeVersion{0, 9, 0, 0};
constexpr const char16_t* kWindowTitles[] = {u"BlueStacks App Player", u"BlueStacks App Player for Windows (beta-1)"};

Tamsel::WString Wide(const std::string& utf8)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(Tamsel::String(utf8.begin(), utf8.end()), wide);
    return wide;
}

// A part of a version read as a stream reads a number: blanks first, the digits up to the first
// other character; a part that does not start with a number gives 0.
std::int32_t VersionPart(const Tamsel::String& part)
{
    std::int32_t number = 0;
    std::istringstream(std::string(part.begin(), part.end())) >> number;
    return number;
}

} // namespace

BSManager::BSManager(SBSManagerSetup setup)
    : emulatorKey(Platform::HKEY_LOCAL_MACHINE, kEmulatorKey),
      programKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey),
      m_setup(std::move(setup))
{
    programKey.Create();
    const auto translated = [this](const char* text) {
        if (m_setup.translate)
            return m_setup.translate(text);
        return Wide(text);
    };
    installDir = translated(kInstallMissing);
    versionText = translated(kVersionMissing);
    quitTool = "/HD-Quit.exe";
    runAppTool = "/HD-RunApp.exe";
    startLauncherTool = "/HD-StartLauncher.exe";
    if (emulatorKey.Exists())
        _ReadEmulatorKey();
}

BSManager::~BSManager() = default;

void BSManager::_ReadEmulatorKey()
{
    std::string value;
    if (emulatorKey.QueryValue("InstallDir", value))
        installDir = Wide(value);
    if (emulatorKey.QueryValue("Version", value)) {
        versionText = Wide(value);
        if (!value.empty())
            _ReadVersion();
    }
    if (emulatorKey.QueryValue("UserDefinedDir", value) && !value.empty())
        userDefinedDir.assign(value.begin(), value.end());

    if (!IsVersionGreaterThan(kRenderModeVersion[0], kRenderModeVersion[1], kRenderModeVersion[2],
                              kRenderModeVersion[3]))
        return;
    const Platform::RegKey config(Platform::HKEY_LOCAL_MACHINE, kRenderConfigKey);
    std::uint32_t mode = 0;
    if (config.Exists() && config.QueryValue("GlRenderMode", mode) && mode == 1)
        glRenderModeOne = true;
}

void BSManager::_ReadVersion()
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(versionText, utf8);
    const Tamsel::StringVector parts = Tamsel::StringUtil::Split(utf8, ".", false);
    if (parts.size() != versionNumbers.size())
        return;
    versionKnown = true;
    for (std::size_t i = 0; i < parts.size(); ++i)
        versionNumbers[i] = VersionPart(parts[i]);
}

std::int32_t BSManager::_Compare(std::int32_t major, std::int32_t minor, std::int32_t build,
                                 std::int32_t revision) const
{
    const std::array<std::int32_t, 4> other{major, minor, build, revision};
    if (versionNumbers < other)
        return -1;
    return versionNumbers == other ? 0 : 1;
}

bool BSManager::IsVersion(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision) const
{
    return _Compare(major, minor, build, revision) == 0;
}

bool BSManager::IsVersionLessThan(std::int32_t major, std::int32_t minor, std::int32_t build,
                                  std::int32_t revision) const
{
    return _Compare(major, minor, build, revision) < 0;
}

bool BSManager::IsVersionGreaterThan(std::int32_t major, std::int32_t minor, std::int32_t build,
                                     std::int32_t revision)
{
    return _Compare(major, minor, build, revision) > 0;
}

bool BSManager::IsRightVersionInstalled()
{
    return versionKnown && !IsVersionLessThan(kRightVersion[0], kRightVersion[1], kRightVersion[2], kRightVersion[3]);
}

bool BSManager::IsResolutionRight(std::int32_t width, std::int32_t height) const
{
    return width == expectedWidth && height == expectedHeight;
}

HWND BSManager::FindBSMainWindow()
{
    for (const char16_t* title : kWindowTitles) {
        if (HWND window = Platform::FindWindowW(nullptr, title))
            return window;
    }
    return nullptr;
}

bool BSManager::SetFrameBufferSize(std::int32_t width, std::int32_t height)
{
    if (!versionKnown)
        return false;
    Platform::RegKey frameBuffer(emulatorKey, kFrameBufferKey);
    if (!frameBuffer.Exists())
        return false;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // The emulator takes what it finds when it starts; a value that could not be written keeps the old one.
    const std::pair<const char*, std::uint32_t> values[] = {
        {"FullScreen", 0},  {"Width", w},       {"Height", h},      {"WindowWidth", w},
        {"WindowHeight", h}, {"GuestWidth", w}, {"GuestHeight", h},
    };
    for (const auto& [name, value] : values)
        frameBuffer.SetValue(name, value);
    return true;
}

Tamsel::String BSManager::GetVersionText()
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(versionText, utf8);
    return utf8;
}
