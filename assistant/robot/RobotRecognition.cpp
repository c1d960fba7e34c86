#include "assistant/robot/Robot.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/QuickMatch.h"
#include "assistant/robot/TimeStamp.h"
#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"
#include "platform/window/WindowApi.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr float kCommonMinHeightRatio = 0.2f;
constexpr float kForceMinHeightRatio = 0.75f;
constexpr float kSpaceFactor = 0.7f;
constexpr std::int32_t kCommonMode = 0;
constexpr std::int32_t kForceMode = 3;
constexpr int kLinearInterpolation = 1;
constexpr int kToZero = 3;
constexpr int kMinQuarteredWidth = 10;
constexpr std::int32_t kClickSettleMs = 100;

// The white-screen probe under the "back home" screen of an attack on the village.
constexpr int kProbeRow = 100;
constexpr int kProbeFirstColumn = 300;
constexpr int kProbeCount = 10;
constexpr int kWhite = 220;

// The hits of one search merged where they touch, and whether no more are left than the template
// allows.
SMatchOutcome Counted(bool anyHit, const Ravelin::SSubSceneInfo& info, SRectList& hits)
{
    SMatchOutcome outcome;
    if (!anyHit)
        return outcome;
    outcome.merged = GameScene::MergeRects(hits);
    outcome.number = static_cast<std::int32_t>(hits.size());
    outcome.found = outcome.number <= info.count;
    return outcome;
}

SMatchOutcome MatchOnce(const GameScene& screen, const GameScene& tmpl, const Ravelin::SSubSceneInfo& info,
                        const SRect& rect, SRectList& hits)
{
    std::int32_t best = -1;
    return Counted(screen.ContainsInRect(tmpl, info.degree, hits, best, rect, info.method, 2 * info.count), info, hits);
}

// The same search as MatchOnce, made by the wide search on the screen's shared block sums.
SMatchOutcome MatchWide(WideMatch::Screen& screen, const WideMatch::Template& tmpl, const Ravelin::SSubSceneInfo& info,
                        const SRect& rect, SRectList& hits)
{
    std::int32_t best = -1;
    return Counted(screen.Find(tmpl, rect, 2 * info.count, hits, best), info, hits);
}

void StripBlanks(Tamsel::String& text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
}

void SavePrepared(const GameScene& image, const Tamsel::String& key)
{
    const Tamsel::String folder = Tamsel::FileManager::GetInstance().GetCurrentDir() + "recog/";
    std::error_code ignored;
    std::filesystem::create_directories(folder.c_str(), ignored);
    image.Save(folder + key + "_" + GetTimeStamp() + ".png");
}

} // namespace

std::optional<SMatchSubScene> Robot::_FindSubScene(const Tamsel::String& key)
{
    std::lock_guard lock(m_dataMutex);
    const auto found = subScenes.find(key);
    if (found == subScenes.end())
        return std::nullopt;
    return found->second;
}

bool Robot::HasSubScene(const Tamsel::String& key)
{
    std::lock_guard lock(m_dataMutex);
    const auto found = subScenes.find(key);
    return found != subScenes.end() && found->second.image;
}

bool Robot::_IsSubSceneMatchedInRect(const Tamsel::String& key, const SRect& rect, SRectList& hits)
{
    hits.clear();
    // A local reference: the frame stays alive even if a notice replaces it meanwhile.
    const std::shared_ptr<GameScene> screen = scene;
    if (!screen || !screen->IsValid())
        return false;
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    const std::optional<SMatchSubScene> entry = _FindSubScene(key);
    if (!entry) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "matchSubScene: " << key << " is NOT exist!");
        return false;
    }
    if (!entry->image) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "GameScene: " << key << " is NOT exist!");
        return false;
    }
    const Ravelin::SSubSceneInfo& info = entry->info;
    const SMatchOutcome whole = m_matchMemo.Recall(screen, entry->image, info, rect, hits, [&](SRectList& found) {
        // The wide search rules places out at a fraction of what the quick look's four reduced
        // searches cost, so the quick look is left for the searches it does not serve.
        if (WideMatch::Screen* wide = _WideScreen(screen, *entry, rect))
            return MatchWide(*wide, *entry->wideTemplate, info, rect, found);
        if (!m_setup.quickLook || entry->reduced.Empty() ||
            QuickMatch::MayMatch(_ReducedScreen(screen), entry->reduced, rect, info.degree))
            return MatchOnce(*screen, *entry->image, info, rect, found);
        found.clear();
        return SMatchOutcome();
    });
    if (whole.found) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG,
                     key << ", total match: " << whole.number << (whole.merged ? ", after normalize" : ""));
        if (info.offsetX != 0 || info.offsetY != 0) {
            for (SRect& hit : hits)
                hit.Offset(info.offsetX, info.offsetY);
        }
        return true;
    }
    if (whole.number > info.count) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING,
                     key << "Exceed match count: " << whole.number << ", count: " << info.count);
    }
    if (!info.pieceMatch)
        return false;

    const SSize size = entry->image->GetSize();
    if (size.width < kMinQuarteredWidth)
        return false;
    const std::int32_t w = size.width;
    const std::int32_t h = size.height;
    const std::int32_t hw = w / 2;
    const std::int32_t hh = h / 2;
    for (const SRect& quarter : {SRect(0, 0, hw, hh), SRect(hw, 0, w, hh), SRect(0, hh, hw, h), SRect(hw, hh, w, h)}) {
        const GameScenePtr piece = entry->image->GetSubScene(quarter, false);
        if (!piece)
            continue;
        const SMatchOutcome outcome = MatchOnce(*screen, *piece, info, rect, hits);
        if (outcome.found) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, key << ", total match with piece: " << outcome.number
                                                      << (outcome.merged ? ", after normalize" : ""));
            return true;
        }
    }
    hits.clear();
    return false;
}

const cv::Mat& Robot::_ReducedScreen(const std::shared_ptr<GameScene>& screen)
{
    if (m_reducedSource != screen) {
        QuickMatch::ReduceScreen(screen->GetImage(), m_reducedScreen);
        m_reducedSource = screen;
    }
    return m_reducedScreen;
}

WideMatch::Screen* Robot::_WideScreen(const std::shared_ptr<GameScene>& screen, const SMatchSubScene& entry,
                                      const SRect& rect)
{
    if (!m_setup.wideSearch || !entry.wideTemplate)
        return nullptr;
    if (m_wideSource != screen) {
        m_wideScreen.Reset(screen->GetImage());
        m_wideSource = screen;
    }
    return m_wideScreen.Serves(rect, entry.wideTemplate->Size()) ? &m_wideScreen : nullptr;
}

bool Robot::_IsSubSceneMatched(const Tamsel::String& key, SRectList& hits)
{
    hits.clear();
    const std::shared_ptr<GameScene> screen = scene;
    if (!screen || !screen->IsValid())
        return false;
    const std::optional<SMatchSubScene> entry = _FindSubScene(key);
    if (!entry) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "matchSubScene: " << key << " is NOT exist!");
        return false;
    }
    const Ravelin::SSubSceneInfo& info = entry->info;
    return _IsSubSceneMatchedInRect(key, SRect(info.left, info.top, info.right, info.bottom), hits);
}

bool Robot::IsSubSceneMatched(const Tamsel::String& key)
{
    SRectList hits;
    return _IsSubSceneMatched(key, hits);
}

void Robot::ClickMatchSubScene(const Tamsel::String& key, bool leftButton)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, key);
    const std::shared_ptr<GameScene> screen = scene;
    if (!screen || !screen->IsValid())
        return;
    const std::optional<SMatchSubScene> entry = _FindSubScene(key);
    if (!entry) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "MatchSubScene NOT exist: " << key);
        return;
    }
    if (!bsWindow.load())
        return;
    const Ravelin::SSubSceneInfo& info = entry->info;
    _PostClick(SRect(info.left, info.top, info.right, info.bottom).Center(), leftButton);
    Wait(kClickSettleMs);
}

Tamsel::String Robot::Recognition(const Tamsel::String& key, bool stripBlanks, const SRect* area, bool saveImage)
{
    return _Recognize(digitsCommon, kCommonMinHeightRatio, kCommonMode, key, stripBlanks, area, saveImage);
}

Tamsel::String Robot::RecognitionForce(const Tamsel::String& key, bool stripBlanks, const SRect* area,
                                       bool saveImage)
{
    return _Recognize(digitsForce, kForceMinHeightRatio, kForceMode, key, stripBlanks, area, saveImage);
}

Tamsel::String Robot::_Recognize(const DigitalRecognition& reader, float minHeightRatio, std::int32_t mode,
                                 const Tamsel::String& key, bool stripBlanks, const SRect* area, bool saveImage)
{
    const auto found = dataTable.recogSubSceneInfoes.find(key);
    if (found == dataTable.recogSubSceneInfoes.end()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "recogSubScene: " << key << " is NOT exist!");
        return {};
    }
    const Ravelin::SRecogSubSceneInfo& info = found->second;
    const std::shared_ptr<GameScene> screen = scene;
    if (!screen || !screen->IsValid())
        return {};
    const SRect rect = area ? *area : SRect(info.left, info.top, info.right, info.bottom);
    const GameScenePtr part = screen->GetSubScene(rect, true);
    if (!part || !part->IsValid()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Sub scene is invalid!");
        return {};
    }
    if (info.inverse)
        part->InverseColor();
    if (info.resize != 1.0f)
        part->Resize(info.resize, info.resize, kLinearInterpolation);
    if (info.contrast != 1.0f)
        part->ContrastAdjust(info.contrast);
    part->TransformColor(cv::COLOR_BGR2GRAY);
    part->Threshold(info.threshold, 255, kToZero);
    if (info.noise != 0) {
        SContourList kept;
        part->RemoveNoise(info.noise, kept, 0);
    }
    Tamsel::String text = reader.Recognize(*part, minHeightRatio, kSpaceFactor, mode);
    if (saveImage)
        SavePrepared(*part, key);
    if (stripBlanks)
        StripBlanks(text);
    return text;
}

bool Robot::_RecogMyStorages()
{
    const std::int32_t before[] = {gold, elixir, darkElixir, gems};
    ReadLeadingNumber(Recognition("my_gold", true), gold);
    ReadLeadingNumber(Recognition("my_elixr", true), elixir);
    ReadLeadingNumber(Recognition("my_darkelixr", true), darkElixir);
    ReadLeadingNumber(Recognition("my_gems", true), gems);
    if (before[0] == gold && before[1] == elixir && before[2] == darkElixir && before[3] == gems)
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
               "My Gold: " << gold << ", Elixir: " << elixir << ", DarkElixir: " << darkElixir << ", Gems: " << gems
                           << " ");
    return true;
}

bool Robot::_RecogMyStorages_Combat(bool log)
{
    const std::int32_t before[] = {combatGold, combatElixir, combatDarkElixir};
    ReadLeadingNumber(Recognition("my_gold_combat", true), combatGold);
    ReadLeadingNumber(Recognition("my_elixir_combat", true), combatElixir);
    ReadLeadingNumber(Recognition("my_darkelixir_combat", true), combatDarkElixir);
    if (before[0] == combatGold && before[1] == combatElixir && before[2] == combatDarkElixir)
        return false;
    if (log) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
                   "My Gold: " << combatGold << ", Elixir: " << combatElixir << ", DarkElixir: " << combatDarkElixir);
    }
    return true;
}

void Robot::_RecogMyResources(std::uint32_t bits)
{
    const struct {
        std::uint32_t bit;
        const char* key;
        std::int32_t Robot::*value;
    } table[] = {
        {0x01, "my_gold", &Robot::gold},
        {0x02, "my_elixr", &Robot::elixir},
        {0x04, "my_darkelixr", &Robot::darkElixir},
        {0x08, "my_gems", &Robot::gems},
        {0x10, "my_trophy_20150415", &Robot::trophies},
        {0x20, "free_worker_count", &Robot::freeBuilders},
    };
    for (const auto& row : table) {
        if ((bits & row.bit) != 0)
            ReadLeadingNumber(Recognition(row.key, true), this->*row.value);
    }
}

EGameState Robot::JudgeScreenState()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    const std::shared_ptr<GameScene> screen = scene;
    if (!screen || !screen->IsValid())
        return eUnknown;
    const EGameState current = currentState;
    const auto anyMatched = [this](std::initializer_list<const char*> keys) {
        SRectList hits;
        return std::any_of(keys.begin(), keys.end(), [&](const char* key) { return _IsSubSceneMatched(key, hits); });
    };
    if (current != eBSReady && anyMatched({"COCLogo_kpzs", "COCLogo", "coc_logo_bs0931"}))
        return eBSReady;
    if (current != eGameMain && anyMatched({"start_match", "train_ui_button", "under_attack_confirm"}))
        return eGameMain;
    if (current != eUnderAttack) {
        if (anyMatched({"under_attack"}))
            return eUnderAttack;
        if (anyMatched({"under_attack_backhome"})) {
            // A frame gone white there means the emulator no longer draws the game.
            for (int i = 0; i < kProbeCount; ++i) {
                int red = 0;
                int green = 0;
                int blue = 0;
                if (!screen->GetPixelRGB({kProbeFirstColumn + i, kProbeRow}, red, green, blue))
                    return eBSRestarting;
                if (red < kWhite || green < kWhite || blue < kWhite)
                    return eUnderAttack;
            }
            return eBSRestarting;
        }
    }
    return eUnknown;
}

bool Robot::GetPixelRGB(const cv::Point& point, int& red, int& green, int& blue)
{
    const std::shared_ptr<GameScene> screen = scene;
    return screen && screen->IsValid() && screen->GetPixelRGB(point, red, green, blue);
}

std::int32_t Robot::GetMatchKind() const
{
    return static_cast<std::int32_t>(matchKind);
}

std::int32_t Robot::GetResourcePriority() const
{
    return settings.match.resourcePriority;
}
