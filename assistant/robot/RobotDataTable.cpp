#include "assistant/robot/Robot.h"

#include "assistant/robot/QuickMatch.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLanguageChanged = 0x01;
constexpr std::uint32_t kChristmasChanged = 0x10;
constexpr const char* kDataMissing = "Some data for this locale is missing! Robot may NOT work property.";

std::string ReadWhole(Tamsel::IDataInStream& stream)
{
    std::string bytes(static_cast<std::size_t>(std::max(stream.GetSize(), 0)), '\0');
    const std::int32_t read = stream.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max(read, 0)));
    return bytes;
}

std::string Described(const Ravelin::SSubSceneInfo& info)
{
    std::string text;
    if (info.xmas)
        text += "xmas:";
    if (info.locale)
        text += "local:";
    return text + info.filePath.c_str();
}

enum class ETemplateLoad { eLoaded, eNotFound, eInvalid };

// Opens a sub-scene's image under the folders of the game language and the Christmas setting, and
// decodes it keeping its alpha channel.
ETemplateLoad LoadTemplate(const Ravelin::SSubSceneInfo& info, SMatchSubScene& loaded)
{
    ApplicationServices* app = ApplicationServices::getSingletonPtr();
    const Tamsel::DataInStreamPtr stream = app ? app->OpenDataFile(info.locale, info.xmas, info.filePath)
                                               : Tamsel::DataInStreamPtr();
    if (!stream) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "subScene is NOT exist: " << Tamsel::PrintableBytes(Described(info)));
        return ETemplateLoad::eNotFound;
    }
    const std::string bytes = ReadWhole(*stream);
    auto decoded = std::make_shared<GameScene>(bytes.data(), bytes.size(), false);
    if (!decoded->IsValid()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "subScene is invalid: " << Tamsel::PrintableBytes(Described(info)));
        return ETemplateLoad::eInvalid;
    }
    loaded.reduced = QuickMatch::AppliesTo(info.method, decoded->GetImage())
                         ? QuickMatch::ReduceTemplate(decoded->GetImage())
                         : QuickMatch::SReducedTemplate();
    if (info.method == cv::TM_CCOEFF_NORMED) {
        if (std::optional<WideMatch::Template> wide = WideMatch::Template::Make(decoded->GetImage(), info.degree))
            loaded.wideTemplate = std::make_shared<const WideMatch::Template>(std::move(*wide));
    }
    loaded.image = std::move(decoded);
    return ETemplateLoad::eLoaded;
}

// Where a sound's file is on disk; empty, logged, for a name that would leave the data folder (a
// table can come from elsewhere than the reader that checks it).
Tamsel::String SoundPath(const Ravelin::SSoundInfo& info)
{
    if (!IsConfinedDataPath(info.filePath)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Refused data file name: " << Tamsel::PrintableBytes(info.filePath));
        return {};
    }
    ApplicationServices* app = ApplicationServices::getSingletonPtr();
    const Tamsel::String folder = app ? app->GetDataPath(info.locale, false)
                                      : Tamsel::FileManager::GetInstance().GetDataRoot();
    return folder + info.filePath;
}

// The sound's stream, 0 when it cannot be opened; `path` tells where it was looked for.
Platform::HSTREAM OpenSound(const Ravelin::SSoundInfo& info, Tamsel::String& path)
{
    path = SoundPath(info);
    return path.empty() ? 0 : Platform::BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0);
}

} // namespace

bool Robot::_LoadDataTable(const Tamsel::String& name, SDataTable& table)
{
    table = SDataTable();
    const Tamsel::DataInStreamPtr stream = Tamsel::FileManager::GetInstance().GetFileSystem().OpenRead(name);
    if (!stream) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Load DataTable failed!");
        return false;
    }
    return ReadDataTable(ReadWhole(*stream), table);
}

void Robot::_LoadMatchSubScene(const SDataTable& table)
{
    bool missing = false;
    for (const auto& [key, info] : table.matchSubSceneInfoes) {
        {
            std::lock_guard lock(m_dataMutex);
            if (subScenes.count(key) != 0)
                continue;
        }
        SMatchSubScene loaded{info, nullptr, {}, nullptr};
        const ETemplateLoad outcome = LoadTemplate(info, loaded);
        missing = missing || outcome == ETemplateLoad::eInvalid;
        if (outcome != ETemplateLoad::eLoaded)
            continue;
        std::lock_guard lock(m_dataMutex);
        subScenes.emplace(key, std::move(loaded));
    }
    if (missing)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, kDataMissing);
}

void Robot::_LoadSounds()
{
    bool missing = false;
    for (const auto& [key, info] : dataTable.soundInfoes) {
        Tamsel::String path;
        const Platform::HSTREAM stream = OpenSound(info, path);
        if (stream == 0) {
            std::printf("Sound is invalid: %s\n", path.c_str());
            missing = true;
            continue;
        }
        std::lock_guard lock(m_dataMutex);
        SSound& sound = sounds[key];
        if (sound.stream != 0)
            Platform::BASS_StreamFree(sound.stream);
        sound = SSound{info.key, info.filePath, info.locale, stream};
    }
    if (missing)
        std::printf("%s\n", kDataMissing);
    std::fflush(stdout);
}

bool Robot::ReloadDataFor(std::uint32_t changes)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "Reload data for locale/xmas change.");
    const bool language = (changes & kLanguageChanged) != 0;
    const bool christmas = (changes & kChristmasChanged) != 0;
    bool missing = false;

    // The images are decoded outside the lock; a key the robot thread added meanwhile is not touched.
    std::vector<std::pair<Tamsel::String, Ravelin::SSubSceneInfo>> affected;
    {
        std::lock_guard lock(m_dataMutex);
        for (auto& [key, subScene] : subScenes) {
            if ((language && subScene.info.locale) || (christmas && subScene.info.xmas)) {
                subScene.image.reset();
                subScene.reduced = {};
                subScene.wideTemplate.reset();
                affected.emplace_back(key, subScene.info);
            }
        }
    }
    for (const auto& [key, info] : affected) {
        SMatchSubScene reloaded{info, nullptr, {}, nullptr};
        // Unlike at start-up, an image that cannot be found counts as missing data too: the player
        // just chose the language or look that needs it.
        missing = LoadTemplate(info, reloaded) != ETemplateLoad::eLoaded || missing;
        std::lock_guard lock(m_dataMutex);
        const auto found = subScenes.find(key);
        if (found != subScenes.end())
            found->second = std::move(reloaded);
    }

    if (language) {
        std::lock_guard lock(m_dataMutex);
        for (auto& [key, sound] : sounds) {
            if (!sound.locale)
                continue;
            Platform::BASS_StreamFree(sound.stream);
            sound.stream = 0;
            Ravelin::SSoundInfo info{sound.key, sound.filePath, sound.locale};
            Tamsel::String path;
            sound.stream = OpenSound(info, path);
            if (sound.stream == 0) {
                TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Sound is invalid: " << Tamsel::PrintableBytes(path));
                missing = true;
            }
        }
    }
    if (missing) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, kDataMissing);
        return false;
    }
    return true;
}

void Robot::SoundAlert(const Tamsel::String& key, bool force)
{
    if (!settings.soundAlert && !force)
        return;
    Platform::HSTREAM stream = 0;
    {
        std::lock_guard lock(m_dataMutex);
        const auto found = sounds.find(key);
        if (found != sounds.end())
            stream = found->second.stream;
    }
    if (stream == 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, key);
        return;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, key);
    Platform::BASS_ChannelPlay(stream, false);
}
