#include "assistant/robot/Robot.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/TimeStamp.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/DateTime.h"
#include "engine/io/FileManager.h"
#include "engine/io/WholeWrite.h"
#include "engine/log/LocalTime.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/server/ProtocolGameServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

constexpr const char* kMatchedFolder = "./screenshots/matched/";
constexpr const char* kPassedFolder = "./screenshots/passed/";
constexpr const char* kAbnormalFolder = "./screenshots/abnormal/";
constexpr const char* kHistoryFolder = "./CombatHistory/";
constexpr const char* kHistoryHeader = "Date Time,Type,Result,Trophies,Active/InActive,Loot Gold,%,Loot Elixir,%,"
                                       "Loot Dark Elixir,%,Bonus Gold/Elixir,Bonus Dark Elixir\n";
constexpr std::uint32_t kKeepTrophiesLow = 0x1000;
constexpr std::int32_t kResultSettleMs = 2500;

// Hershey fonts and the line type of the annotations.
constexpr int kPlainFont = 1;
constexpr int kDuplexFont = 2;
constexpr int kLineType = 8;

Tamsel::String InCurrentDir(const char* folder)
{
    const Tamsel::String path = Tamsel::FileManager::GetInstance().GetCurrentDir() + folder;
    std::error_code ignored;
    std::filesystem::create_directories(path.c_str(), ignored);
    return path;
}

// The loot as a share of what the target offered, or "-" when it offered nothing.
std::string Percent(std::int32_t loot, std::int32_t available)
{
    if (available < 1)
        return "-";
    return std::to_string(static_cast<std::int64_t>(loot) * 100 / available);
}

std::string KindText(std::int32_t kind)
{
    std::string text;
    if ((kind & 0x1) != 0)
        text += "Resource:";
    if ((kind & 0x10) != 0)
        text += "TownHallLevel:";
    if ((kind & 0x100) != 0)
        text += "ExternalTownHall:";
    return text;
}

std::string ActivityText(std::int32_t activity)
{
    return activity == 0 ? "Active" : activity == 1 ? "InActive" : "N/A";
}

std::string HistoryRow(const Ravelin::SCombatResult& result, const Tamsel::SLocalTime& now)
{
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::ostringstream row;
    row << time << ',' << KindText(result.kind) << ','
        << (result.win ? " Win" : " Lose") << ',' << result.trophies << ',' << ActivityText(result.activity) << ','
        << result.lootGold << ',' << Percent(result.lootGold, result.availableGold) << ',' << result.lootElixir << ','
        << Percent(result.lootElixir, result.availableElixir) << ',' << result.lootDarkElixir << ','
        << Percent(result.lootDarkElixir, result.availableDarkElixir) << ',' << result.bonusGold << ','
        << result.bonusDarkElixir << '\n';
    return row.str();
}

// A local calendar time counted as if the day had no zone: the difference of two is the time between
// them as the clock on the wall shows it.
std::chrono::milliseconds WallClockTime(const Tamsel::SLocalTime& local)
{
    using namespace std::chrono;
    const local_days day{year(local.year) / local.month / local.day};
    return duration_cast<milliseconds>(day.time_since_epoch()) + hours(local.hour) + minutes(local.minute) +
           seconds(local.second) + milliseconds(local.millisecond);
}

// The stamp's local time read back from a file name; false for a name that does not start with one.
bool StampedTime(const Tamsel::String& path, Tamsel::SLocalTime& stamped)
{
    const std::filesystem::path file(path.c_str());
    const std::string base = file.stem().string();
    int part[7] = {};
    if (std::sscanf(base.c_str(), "%d-%d-%d_%d-%d-%d_%d", &part[0], &part[1], &part[2], &part[3], &part[4], &part[5],
                    &part[6]) != 7)
        return false;
    if (!Tamsel::DateTime::isValid(part[0], part[1], part[2], part[3], part[4], part[5], part[6]))
        return false;
    stamped = {part[0], part[1], part[2], part[3], part[4], part[5], part[6]};
    return true;
}

} // namespace

Tamsel::String GetTimeStamp()
{
    const Tamsel::SLocalTime now = Tamsel::LocalTimeNow();
    char text[128];
    std::snprintf(text, sizeof text, "%d-%02d-%02d_%02d-%02d-%02d_%03d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, now.millisecond);
    return text;
}

void Robot::SaveAbnormalScreenshot(const Tamsel::String& reason)
{
    const std::shared_ptr<GameScene> screen = scene;
    if (!settings.sys.screenshotAbnormal || !screen || !screen->IsValid())
        return;
    // The notes go on a copy: the frame itself is still read by the recognition.
    const GameScenePtr annotated = screen->Clone();
    annotated->DrawText(reason, {5, 260}, 255, 0, 0, kPlainFont, 1.0, 1, kLineType);
    annotated->DrawText(dataTable.version, {5, 280}, 255, 0, 0, kPlainFont, 1.0, 1, kLineType);
    if (m_setup.emulator)
        annotated->DrawText(m_setup.emulator->GetVersionText(), {5, 300}, 255, 0, 0, kPlainFont, 1.0, 1, kLineType);
    annotated->Save(InCurrentDir(kAbnormalFolder) + GetTimeStamp() + "_" + reason + ".png");
}

std::int32_t Robot::CleanScreenshots(std::int32_t days)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    if (days == -1) {
        ApplicationServices* app = ApplicationServices::getSingletonPtr();
        if (!app)
            return -1;
        const Ravelin::SCOCSettings settings = app->CopySettings();
        if (!settings.sys.autoCleanScreenshot)
            return -1;
        days = settings.sys.daysScreenshotKept;
    }
    const std::chrono::milliseconds now = WallClockTime(Tamsel::LocalTimeNow());
    Tamsel::OSFileSystem& files = Tamsel::FileManager::GetInstance().GetOSFileSystem();
    const Tamsel::String currentDir = Tamsel::FileManager::GetInstance().GetCurrentDir();
    std::int32_t deleted = 0;
    for (const char* folder : {kMatchedFolder, kPassedFolder, kAbnormalFolder}) {
        Tamsel::StringVector listed;
        files.ListFiles("*.png", listed, currentDir + folder, false);
        for (const Tamsel::String& path : listed) {
            if (days != 0) {
                Tamsel::SLocalTime stamped;
                if (!StampedTime(path, stamped) ||
                    std::chrono::duration_cast<std::chrono::hours>(now - WallClockTime(stamped)).count() <=
                        static_cast<std::int64_t>(days) * 24)
                    continue;
            }
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Delete: " << Tamsel::PrintableBytes(path));
            if (files.Delete(path, false))
                ++deleted;
        }
    }
    return deleted;
}

void Robot::_RecogLoots()
{
    if ((matchKind & kKeepTrophiesLow) != 0)
        return;
    Wait(kResultSettleMs);

    Ravelin::SCombatResult result;
    const auto read = [this](const char* key, std::int32_t& value) { ReadLeadingNumber(Recognition(key, true), value); };
    read("loot_gold", result.lootGold);
    read("loot_elixir", result.lootElixir);
    SRectList hits;
    if (_IsSubSceneMatched("combat_result_darkelixir", hits)) {
        read("loot_darkelixir", result.lootDarkElixir);
        read("loot_cups", result.trophies);
    } else {
        // Without a dark elixir line the trophies stand on that line.
        read("loot_darkelixir", result.trophies);
    }
    if (_IsSubSceneMatched("combat_result_success", hits)) {
        result.win = true;
        read("bonus_gold", result.bonusGold);
        read("bonus_darkelixir", result.bonusDarkElixir);
    } else {
        result.win = false;
        if (result.trophies > 0)
            result.trophies = -result.trophies;
    }
    result.bonusElixir = result.bonusGold;

    std::ostringstream caption;
    caption << "Loot Gold: " << result.lootGold << "(+" << result.bonusGold << ")"
            << ", Elixir: " << result.lootElixir << "(+" << result.bonusGold << ")"
            << ", DarkElixir: " << result.lootDarkElixir << "(+" << result.bonusDarkElixir << ")"
            << ", Trophies: " << result.trophies;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, caption.str());

    const std::shared_ptr<GameScene> screen = scene;
    if (settings.sys.screenshotAfterCombat && screen && screen->IsValid()) {
        const GameScenePtr copy = screen->Clone();
        copy->DrawText("By: Quillfern", {100, 300}, 255, 255, 0, kDuplexFont, 1.0, 1, kLineType);
        copy->DrawText(caption.str().c_str(), {0, copy->GetSize().height - 2}, 255, 255, 0, kPlainFont, 1.0, 1,
                       kLineType);
        copy->Save(InCurrentDir(kMatchedFolder) + GetTimeStamp() + ".png");
    }

    const std::int32_t gained[] = {result.lootGold + result.bonusGold, result.lootElixir + result.bonusGold,
                                   result.lootDarkElixir + result.bonusDarkElixir};
    lootGold += gained[0];
    lootElixir += gained[1];
    lootDarkElixir += gained[2];
    ++combatCount;
    UpdateStats();

    if (m_setup.sendToGameServer &&
        m_setup.sendToGameServer(ProtocolGameServer::MakePacket_ReportCombatStats(
            gained[0], gained[1], gained[2], true, searchCount - searchCountAtLastCombat, 0, 0, 0, 0, 0)))
        searchCountAtLastCombat = searchCount;

    std::lock_guard lock(combatResultsLock);
    result.time = Tamsel::NowDateTime().utcTime();
    result.kind = static_cast<std::int32_t>(matchKind);
    result.availableGold = targetGold;
    result.availableElixir = targetElixir;
    result.availableDarkElixir = targetDarkElixir;
    result.activity = targetActivity;
    result.note = targetNote;
    _AppendCombatHistory(result);
    combatResults.push_back(result);
}

void Robot::_AppendCombatHistory(const Ravelin::SCombatResult& result)
{
    const Tamsel::SLocalTime now = Tamsel::LocalTimeNow();
    char name[32];
    std::snprintf(name, sizeof name, "%d-%02d-%02d.csv", now.year, now.month, now.day);
    const std::string path = std::string(InCurrentDir(kHistoryFolder).c_str()) + name;
    std::string error;
    if (Tamsel::AppendWholeRecord(path, kHistoryHeader, HistoryRow(result, now), error)) {
        historyFailureShown = false;
        return;
    }
    // One alert for a run of failures: a full disk would otherwise raise one after every attack.
    if (historyFailureShown) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Combat history: " << error);
        return;
    }
    historyFailureShown = true;
    RaiseAlert("Combat history", error, ProtocolUILogic_Client::eAlertError);
}
