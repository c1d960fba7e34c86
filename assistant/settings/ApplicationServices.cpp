#include "assistant/settings/ApplicationServices.h"

#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"
#include "engine/io/FileManager.h"
#include "engine/io/KeptCopy.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
#include "engine/text/StringUtil.h"
#include "platform/registry/RegKey.h"
#include "platform/skin/Skin.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

namespace {

constexpr std::array<const char*, Ravelin::kTroopTypeCount> kTroopKeys = {
    "barbarian", "archer", "giant", "goblin",  "wallbreaker", "balloon",  "wizard", "healer",
    "dragon",    "PEKKA",  "minion", "hogrider", "valkyrie",  "golem", "witch",  "lavahound",
};
constexpr std::array<const char*, Ravelin::kTroopTypeCount> kTroopNames = {
    "Barbarian", "Archer", "Giant", "Goblin",  "Wall Breaker", "Balloon", "Wizard", "Healer",
    "Dragon",    "PEKKA",  "Minion", "Hog Rider", "Valkyrie",  "Golem", "Witch",  "Lava Hound",
};

const char16_t* const kDefaultSettingsFile = u"default.coc";
constexpr const char* kSaveFileValue = "SaveFile";

// The program's choices kept in the registry, in the order they are read.
struct SRegistryChoice {
    const char* value;
    std::atomic<std::int32_t> ApplicationServices::*member;
    std::int32_t count; // valid values are 0 to count - 1
};
constexpr SRegistryChoice kRegistryChoices[] = {
    {"Language", &ApplicationServices::uiLanguage, 4},
    {"GameLanguage", &ApplicationServices::gameLanguage, 2},
    {"UISkin", &ApplicationServices::uiSkin, 6},
    {"COCClient", &ApplicationServices::gameClient, 10},
};

constexpr const char16_t* kSkinFiles[] = {
    u"./data/skin/China.she",  u"./data/skin/qq2009.she", u"./data/skin/qqgame.she",
    u"./data/skin/whitefire.she", u"./data/skin/black.she",
};

const char* UILanguageLine(std::int32_t language)
{
    switch (language) {
    case 0: return "UI Language is Simple Chinese.";
    case 1: return "UI Language is English.";
    case 2: return "UI Language is Traditional Chinese.";
    default: return nullptr;
    }
}

// Files are opened by their name in the system's narrow encoding; a name that cannot be converted
// becomes empty, which opens nothing.
std::filesystem::path NarrowPath(const Tamsel::WString& path)
{
    Tamsel::String narrow;
    Tamsel::StringUtil::WideToAnsi(path, narrow);
    return std::filesystem::path(std::string(narrow.begin(), narrow.end()));
}

std::string Utf8Of(const Tamsel::WString& path)
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(path, utf8);
    return std::string(utf8.begin(), utf8.end());
}

// A file name for a log line: it may come from the registry, which anyone can edit.
std::string Printable(const Tamsel::WString& path)
{
    return Tamsel::PrintableBytes(Utf8Of(path));
}

std::string Printable(const std::filesystem::path& path)
{
    return Tamsel::PrintableBytes(path.string());
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal();
}

std::filesystem::path AbsolutePath(const Tamsel::WString& path)
{
    return AbsolutePath(NarrowPath(path));
}

Tamsel::WString WideOf(const std::filesystem::path& path)
{
    const std::string narrow = path.string();
    Tamsel::WString wide;
    Tamsel::StringUtil::AnsiToWide(Tamsel::String(narrow.begin(), narrow.end()), wide);
    return wide;
}

// One file under two names: links and "." or ".." parts lead to the same place.
bool SameFile(const Tamsel::WString& one, const Tamsel::WString& other)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(AbsolutePath(one), ignored) ==
           std::filesystem::weakly_canonical(AbsolutePath(other), ignored);
}

} // namespace

std::string SettingsLoadFailureLine(const Ravelin::SSettingsFileResult& result, const Tamsel::WString& path)
{
    using Ravelin::ESettingsFileError;
    const std::string named = Printable(path) + ": " + result.detail;
    switch (result.error) {
    case ESettingsFileError::eNone: return {};
    case ESettingsFileError::eCannotOpen: return "Load file failed: " + Printable(path);
    case ESettingsFileError::eWrongFormat: return "Wrong file format: " + named;
    case ESettingsFileError::eWrongVersion: return "Wrong file version: " + named;
    case ESettingsFileError::eWrongLength: return "Wrong file length: " + named;
    case ESettingsFileError::eWrongJson:
    case ESettingsFileError::eWrongData: return "Wrong data: " + named;
    case ESettingsFileError::eOutOfRange: return "Setting out of range: " + named;
    }
    return {};
}

std::string DefaultSettingsInUseLine(const Tamsel::WString& path)
{
    return "The default settings are in use because " + Printable(AbsolutePath(path)) + " was refused.";
}

Tamsel::WString SettingsFileWithFolder(const Tamsel::WString& path)
{
    return WideOf(AbsolutePath(path));
}

namespace {

// A data-file name comes from the data table: it must stay inside the data folders.
bool IsConfinedName(const Tamsel::String& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    for (const Tamsel::String& part : Tamsel::StringUtil::Split(name, "/\\", false)) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

ApplicationServices::ApplicationServices() : settingsPath(kDefaultSettingsFile)
{
    troopKeys.assign(kTroopKeys.begin(), kTroopKeys.end());
    troopNames.assign(kTroopNames.begin(), kTroopNames.end());
}

Ravelin::SCOCSettings ApplicationServices::CopySettings()
{
    std::lock_guard lock(settingsMutex);
    return settings;
}

void ApplicationServices::ResetSettings()
{
    std::lock_guard lock(settingsMutex);
    Ravelin::ResetSettings(settings);
}

void ApplicationServices::ResetTuneParams(bool barbarianArcherOrder)
{
    std::lock_guard lock(settingsMutex);
    Ravelin::ResetTuneParams(settings, barbarianArcherOrder);
}

Ravelin::SSettingsFileResult ApplicationServices::LoadUserSettings(const Tamsel::WString& path, bool rememberFile)
{
    std::lock_guard lock(settingsMutex);
    Ravelin::SCOCSettings loaded = settings;
    Ravelin::SSettingsFileResult result = Ravelin::ReadSettingsFile(NarrowPath(path), loaded);
    if (result) {
        Ravelin::ApplyLoadFixUps(loaded);
        // The pages would show a value they can hold while the robot worked with the file's.
        if (std::optional<SSettingOutOfRange> wrong = FindSettingOutOfRange(loaded))
            result = {Ravelin::ESettingsFileError::eOutOfRange, DescribeSettingOutOfRange(*wrong), std::move(wrong)};
    }
    if (!result) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, SettingsLoadFailureLine(result, path));
        // A file that is not there holds nothing of the player's to keep from being written over.
        std::error_code ignored;
        if (rememberFile && std::filesystem::exists(NarrowPath(path), ignored) && !IsRefusedSettingsFile(path))
            m_refusedFiles.push_back(path);
        return result;
    }
    settings = std::move(loaded);
    if (rememberFile)
        _RememberSettingsFile(path);
    return result;
}

SSettingsSaved ApplicationServices::SaveUserSettings(const Tamsel::WString& path)
{
    std::lock_guard lock(settingsMutex);
    SSettingsSaved saved;
    if (const std::optional<EOtherSettings> other = OtherSettingsIn(path);
        other && !_KeepReplacedBytes(path, *other, saved))
        return saved;
    settings.version = Ravelin::kSettingsRecordVersion;
    if (!Ravelin::WriteSettingsFile(NarrowPath(path), settings, saved.writeFailure)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR,
                     "Write file failed: " << Printable(AbsolutePath(path)) << ": " << saved.writeFailure);
        return saved;
    }
    _RememberSettingsFile(path);
    saved.written = true;
    return saved;
}

std::optional<EOtherSettings> ApplicationServices::OtherSettingsIn(const Tamsel::WString& path) const
{
    if (IsRefusedSettingsFile(path))
        return EOtherSettings::eRefused;
    std::error_code ignored;
    if (!settingsFromFile && std::filesystem::exists(NarrowPath(path), ignored))
        return EOtherSettings::eNotLoaded;
    return std::nullopt;
}

bool ApplicationServices::_KeepReplacedBytes(const Tamsel::WString& path, EOtherSettings other, SSettingsSaved& saved)
{
    // With its folder: the copy and every reason it cannot be made name files the player can find.
    const std::filesystem::path file = AbsolutePath(path);
    std::error_code ignored;
    // A file that has gone since holds nothing to keep.
    if (!std::filesystem::exists(file, ignored))
        return true;
    const bool refused = other == EOtherSettings::eRefused;
    const char* const what = refused ? " was refused when it was loaded" : " holds settings that were never loaded";
    saved.replaced = other;
    const Tamsel::SKeptCopy kept = Tamsel::KeepCopyBeside(file, refused ? ".refused" : ".replaced");
    if (!kept.Kept()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, Printable(file) << what << " and cannot be kept as " << Printable(kept.path)
                                                              << " (" << kept.error << "): it is not written over.");
        saved.replacedBytesNotKept = SReplacedBytesNotKept{WideOf(kept.path), kept.error};
        return false;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING,
                 Printable(file) << what << ": what it held is kept in " << Printable(kept.path) << ".");
    saved.replacedBytesKeptIn = WideOf(kept.path);
    return true;
}

bool ApplicationServices::IsRefusedSettingsFile(const Tamsel::WString& path) const
{
    return std::ranges::any_of(m_refusedFiles, [&](const Tamsel::WString& refused) { return SameFile(refused, path); });
}

std::optional<Tamsel::WString> ApplicationServices::RefusedFileStoodInFor() const
{
    if (IsRefusedSettingsFile(settingsPath))
        return settingsPath;
    if (settingsFromFile || m_refusedFiles.empty())
        return std::nullopt;
    return m_refusedFiles.back();
}

void ApplicationServices::_ForgetRefusal(const Tamsel::WString& path)
{
    std::erase_if(m_refusedFiles, [&](const Tamsel::WString& refused) { return SameFile(refused, path); });
}

void ApplicationServices::_RememberSettingsFile(const Tamsel::WString& path)
{
    _ForgetRefusal(path);
    settingsPathChosen = true;
    settingsModified = false;
    settingsFromFile = true;
    settingsPath = path;
    Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
    if (!key.SetValue(kSaveFileValue, Utf8Of(path)))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Can not remember the settings file in the registry");
}

void ApplicationServices::LoadLastSettings()
{
    ResetSettings();
    const Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
    std::string saved;
    if (key.QueryValue(kSaveFileValue, saved)) {
        Tamsel::WString path;
        Tamsel::StringUtil::Utf8ToWide(Tamsel::String(saved.begin(), saved.end()), path);
        Ravelin::SSettingsFileResult loaded = LoadUserSettings(path, true);
        if (loaded)
            return;
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, DefaultSettingsInUseLine(path));
        settingsRefusedAtStart = SRefusedSettingsFile{path, std::move(loaded)};
    }
    settingsPath = kDefaultSettingsFile;
}

void ApplicationServices::ReadRegistryChoices()
{
    const Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
    for (const SRegistryChoice& choice : kRegistryChoices) {
        std::uint32_t value = 0;
        if (key.QueryValue(choice.value, value))
            this->*choice.member = static_cast<std::int32_t>(value);
        const std::int32_t read = (this->*choice.member).load();
        if (read < 0 || read >= choice.count)
            this->*choice.member = 0;
    }
    if (const char* line = UILanguageLine(uiLanguage))
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, line);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO,
                 (gameLanguage == 0 ? "Game Language is Chinese." : "Game Language is English."));
}

void ApplicationServices::WriteRegistryChoices()
{
    Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
    bool written = true;
    for (const SRegistryChoice& choice : kRegistryChoices)
        written = key.SetValue(choice.value, static_cast<std::uint32_t>((this->*choice.member).load())) && written;
    if (!written)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Can not write the interface and game choices to the registry");
}

std::int32_t ApplicationServices::ApplySkin(std::int32_t skin)
{
    uiSkin = skin;
    if (skin < 1 || skin > static_cast<std::int32_t>(std::size(kSkinFiles)))
        return Platform::SkinH_Detach();
    return Platform::SkinH_AttachEx(kSkinFiles[skin - 1], u"");
}

bool ApplicationServices::ConnectGameServer(std::int32_t)
{
    return false;
}

Tamsel::String ApplicationServices::_DataFolders(bool localized, bool christmas)
{
    Tamsel::String folders;
    if (christmas) {
        std::lock_guard lock(settingsMutex);
        if (settings.sys.christmasVersion)
            folders += "xmas/";
    }
    if (localized)
        folders += gameLanguage != 0 ? "eng/" : "chs/";
    return folders;
}

Tamsel::String ApplicationServices::GetDataPath(bool localized, bool christmas)
{
    return Tamsel::FileManager::GetInstance().GetDataRoot() + _DataFolders(localized, christmas);
}

Tamsel::DataInStreamPtr ApplicationServices::OpenDataFile(bool localized, bool christmas,
                                                          const Tamsel::String& name)
{
    if (!IsConfinedName(name)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Refused data file name: " << Tamsel::PrintableBytes(name));
        return {};
    }
    Tamsel::IFileSystem& active = Tamsel::FileManager::GetInstance().GetFileSystem();
    return active.OpenRead(_DataFolders(localized, christmas) + name);
}
