#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/core/Singleton.h"
#include "engine/core/ThreadMutex.h"
#include "assistant/settings/SettingsFile.h"
#include "engine/io/IFileSystem.h"
#include "records/SettingsRecords.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {
class IConfig;
}

// A settings file that could not be loaded, and why.
struct SRefusedSettingsFile {
    Tamsel::WString path;
    Ravelin::SSettingsFileResult result;
};

// The log line that tells why a settings file could not be loaded, naming the file (made printable).
std::string SettingsLoadFailureLine(const Ravelin::SSettingsFileResult& result, const Tamsel::WString& path);

// The log line that tells that the default settings stand in for a file that could not be loaded,
// naming it with its folder (made printable).
std::string DefaultSettingsInUseLine(const Tamsel::WString& path);

// A settings file's name with its folder: a relative name is the home folder's file.
Tamsel::WString SettingsFileWithFolder(const Tamsel::WString& path);

// Why a file holds settings of the player's other than those in use: its load was refused, or the
// defaults stand in and it was never loaded.
enum class EOtherSettings { eRefused, eNotLoaded };

// The bytes of a file with other settings that could not be kept beside it: the copy's name, with
// its folder, and why (the step, the file and the system's reason).
struct SReplacedBytesNotKept {
    Tamsel::WString copy;
    std::string reason;
};

// What a save did: whether the file was written, and, where it held other settings, why, and where
// its bytes were kept first or why they could not be, which stopped the save.
struct SSettingsSaved {
    bool written = false;
    std::optional<EOtherSettings> replaced;
    std::optional<Tamsel::WString> replacedBytesKeptIn;
    std::optional<SReplacedBytesNotKept> replacedBytesNotKept;
    // Why the write itself failed: the step, the file and the system's reason.
    std::string writeFailure;

    explicit operator bool() const { return written; }
};

// The program's own registry key under HKEY_CURRENT_USER.
inline constexpr const char* kProgramRegistryKey = "Software\\Orvane\\Quillfern";

// One bulletin from the server, as the main window received it; UTF-8 texts.
struct SBulletinMsgItem {
    Tamsel::String receivedTime; // local time of arrival, "%Y-%m-%d %H:%M:%S"
    Tamsel::String message;
};

// What the application object offers the robot, the combat map and the windows without needing a
// GUI: the master settings record under the application mutex, the settings-file commands, the
// game language and client, the troop keys and names, and the data paths. The wxWidgets
// application owns one; tests and tools build their own. Reached process-wide through
// ApplicationServices::getSingletonPtr().
//
// The members are used directly, as the application's members always were; `settings` only while
// holding `settingsMutex`.
class ApplicationServices : public Tamsel::Singleton<ApplicationServices> {
public:
    ApplicationServices();
    virtual ~ApplicationServices() = default;

    // Re-entrant: the thread that holds it may take it again.
    Tamsel::ThreadMutex settingsMutex;
    // The master copy, built with the record's defaults (not yet reset).
    Ravelin::SCOCSettings settings;

    // Settings-file state, used on the main thread.
    Tamsel::WString settingsPath;   // the current settings file; "default.coc" at first
    bool settingsPathChosen = true; // saving writes `settingsPath` without asking for a name
    bool settingsModified = true;   // the record differs from the file
    bool settingsFromFile = false;  // the record was loaded from or saved to `settingsPath`
    // The file that start-up could not load, for the main window to tell; none when it loaded or
    // there was none to load.
    std::optional<SRefusedSettingsFile> settingsRefusedAtStart;

    // The program's configuration file, once the application has loaded it (not owned). None: every
    // setting read from it keeps its default.
    Tamsel::IConfig* config = nullptr;

    std::atomic<std::int32_t> gameLanguage{0}; // 0 Chinese, 1 English: template folder "chs/" or "eng/"
    std::atomic<std::int32_t> gameClient{0};   // 0 to 9: which build of the game the player runs

    // Interface language: 0 Simplified Chinese, 1 English, 2 Traditional Chinese, 3 Malay.
    std::atomic<std::int32_t> uiLanguage{0};
    // The window skin: 0 none, 1 to 5 the skins of the data folder (see ApplySkin).
    std::atomic<std::int32_t> uiSkin{0};

    // The product title in the interface language (UTF-8); the main window appends its version and
    // every window title starts with it. Main thread only.
    Tamsel::String title = "Quillfern";

    // The bulletins received during this run, oldest first. Main thread only.
    Tamsel::Vector<SBulletinMsgItem> bulletins;

    // Index = troop type number. Keys are fixed; names are English until the application puts the
    // translated ones in place at start-up.
    Tamsel::Vector<Tamsel::String> troopKeys;
    Tamsel::Vector<Tamsel::String> troopNames;

    // Lets the network deliver what it received: the network layer polls its engine and updates the
    // session manager, whose game session handles the queued server messages on the calling thread.
    // The robot calls it in every pass and every wait slice; without a network it does nothing.
    virtual void UpdateNetwork() {}
    // Starts a connection to the game server of the index (see GameNetwork::ConnectGameServer);
    // false when it was not started, as always without a network.
    virtual bool ConnectGameServer(std::int32_t serverIndex);

    // A copy of the record taken under the mutex.
    Ravelin::SCOCSettings CopySettings();

    // The standard tables, under the mutex (Ravelin::ResetSettings, Ravelin::ResetTuneParams).
    void ResetSettings();
    void ResetTuneParams(bool barbarianArcherOrder);

    // Reads a ".coc" file into the record, under the mutex for the whole run. The file is read into
    // a copy, which replaces the record only when all of it was read: on failure (logged) the record
    // is unchanged; so it is when a value lies outside its range (see FindSettingOutOfRange). With
    // `rememberFile` a successful load also makes the file the current one, clears the modified flag
    // and stores the name in the registry value "SaveFile", and a failed one counts the file, when
    // there is one, among the refused ones. The result tells why a load failed.
    Ravelin::SSettingsFileResult LoadUserSettings(const Tamsel::WString& path, bool rememberFile);
    // Writes the record (version 3000) to a ".coc" file, under the mutex. The old file is replaced
    // only once the new one is completely on disk. On success the file becomes the current one.
    // A file with other settings (see OtherSettingsIn) is first copied beside itself ("<name>.refused",
    // or "<name>.replaced" for one never loaded, then ".2" ...; logged), whole and on disk before it is
    // replaced: when that fails, it is not written over. A failed write is logged with the file, with
    // its folder, and why.
    SSettingsSaved SaveUserSettings(const Tamsel::WString& path);

    // Whether the file holds settings of the player's other than those in use, and why: it was
    // refused, or it is there while the defaults stand in, no file having been loaded or saved.
    std::optional<EOtherSettings> OtherSettingsIn(const Tamsel::WString& path) const;

    // The file, under this name or another one of the same file, was refused by a load that would
    // have made it current, and has been neither loaded nor saved since.
    bool IsRefusedSettingsFile(const Tamsel::WString& path) const;
    // The refused file that the record in use stands in for: the current file when it is refused,
    // else, while the record is no file's, the one refused last; none otherwise.
    std::optional<Tamsel::WString> RefusedFileStoodInFor() const;

    // Start-up: the standard tables, then the file named by the registry value "SaveFile"; when
    // there is none or it cannot be loaded, the current file becomes "default.coc". A file that
    // could not be loaded is kept in `settingsRefusedAtStart`, and the log says that the defaults
    // stand in for it.
    void LoadLastSettings();

    // The registry values "Language", "GameLanguage", "UISkin" and "COCClient" of the program's
    // key: missing ones leave the member as it is, values out of range become 0. The interface and
    // game languages are logged.
    void ReadRegistryChoices();
    // Writes the four back, as the members hold them now.
    void WriteRegistryChoices();

    // Stores the skin and attaches it (0, or an index without a skin: none); the skin library's
    // result, 1 when the skin was attached or detached.
    std::int32_t ApplySkin(std::int32_t skin);

    // The folder of data files of a kind: the data root, then "xmas/" when `christmas` is asked for
    // and the settings' Christmas option is on, then "eng/" or "chs/" when `localized`.
    Tamsel::String GetDataPath(bool localized, bool christmas);
    // Opens a data file through the active file system (the package while one is mounted) under the
    // same folders as GetDataPath, without the data root. Empty when it cannot be opened, and for a
    // name that is absolute or climbs out with "..".
    Tamsel::DataInStreamPtr OpenDataFile(bool localized, bool christmas, const Tamsel::String& name);

private:
    Tamsel::String _DataFolders(bool localized, bool christmas);
    void _RememberSettingsFile(const Tamsel::WString& path);
    void _ForgetRefusal(const Tamsel::WString& path);
    // Before a refused file is written over: its copy, or why there is none.
    bool _KeepReplacedBytes(const Tamsel::WString& path, EOtherSettings other, SSettingsSaved& saved);

    // The files whose load the player asked for (at start-up or with Load) was refused, in the order
    // they were refused, each until it is loaded or saved: what they hold is the player's, and the
    // record in use is not it. Used on the main thread, as the other settings-file state.
    Tamsel::Vector<Tamsel::WString> m_refusedFiles;
};
