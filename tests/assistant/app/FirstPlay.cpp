#include "tests/assistant/app/FirstPlay.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

std::string Warnings(const std::string& text)
{
    std::istringstream lines(text);
    std::string warnings;
    for (std::string line; std::getline(lines, line);)
        warnings += "warning: " + line + "\n";
    return warnings;
}

// The attacks one after another, each as `print` writes it; "none" for none.
template <typename Attack, typename Print>
std::string Listed(const std::vector<Attack>& attacks, Print print)
{
    std::ostringstream text;
    const char* separator = "";
    for (const Attack& attack : attacks) {
        text << std::exchange(separator, ", ");
        print(attack, text);
    }
    return attacks.empty() ? "none" : text.str();
}

std::string Listed(const std::vector<SLoot>& attacks)
{
    return Listed(attacks, [](const SLoot& loot, std::ostream& text) { PrintTo(loot, &text); });
}

std::string Listed(const std::vector<std::array<std::int64_t, 3>>& attacks)
{
    return Listed(attacks, [](const std::array<std::int64_t, 3>& gained, std::ostream& text) {
        text << gained[0] << "/" << gained[1] << "/" << gained[2];
    });
}

std::vector<std::array<std::int64_t, 3>> GainedInGame(const SAttackRecords& records)
{
    std::vector<std::array<std::int64_t, 3>> gained;
    for (const SLoot& loot : records.paid)
        gained.push_back(loot.Gained());
    return gained;
}

} // namespace

void PrintTo(const SLoot& loot, std::ostream* out)
{
    *out << loot.gold << "/" << loot.elixir << "/" << loot.darkElixir << " +" << loot.bonusGold << "/"
         << loot.bonusDarkElixir;
}

bool EveryAttackRecorded(const SAttackRecords& records)
{
    const std::size_t attacks = records.paid.size();
    return records.history.size() + records.unreadableHistory.size() >= attacks && records.reported.size() >= attacks &&
           records.shown[0] == std::to_string(attacks);
}

std::string Disagreements(const SAttackRecords& records)
{
    std::ostringstream text;
    if (records.history != records.paid)
        text << "the combat history's rows: " << Listed(records.history) << "; the game paid " << Listed(records.paid)
             << "\n";
    for (const std::string& row : records.unreadableHistory)
        text << "a row of the combat history that cannot be read: " << row << "\n";

    const std::vector<std::array<std::int64_t, 3>> gained = GainedInGame(records);
    if (records.reported != gained)
        text << "the attacks the server's reports brought home: " << Listed(records.reported)
             << "; the game's stores gained " << Listed(gained) << "\n";
    if (records.reportedSearches != records.searched)
        text << "the server's reports counted " << records.reportedSearches << " searches, the journal "
             << records.searched << "\n";

    std::array<std::int64_t, 3> total{};
    for (const auto& attack : gained)
        for (std::size_t c = 0; c < total.size(); ++c)
            total[c] += attack[c];
    const std::array<std::string, 5> expected{std::to_string(records.paid.size()), std::to_string(records.searched),
                                              std::to_string(total[0]), std::to_string(total[1]),
                                              std::to_string(total[2])};
    static constexpr const char* kStatistics[] = {"attacks", "searches", "gold", "elixir", "dark elixir"};
    for (std::size_t n = 0; n < expected.size(); ++n)
        if (records.shown[n] != expected[n])
            text << "the main window's statistics show " << kStatistics[n] << " " << records.shown[n]
                 << ", the journal " << expected[n] << "\n";
    return text.str();
}

SFirstPlayVerdict AfterFirstPlay(const SPlay& play, const std::vector<CpuWaits::SStall>& stalls,
                                 double timeScale, double slowerTimeScale)
{
    const std::string failures = play.failures + (play.records ? Disagreements(*play.records) : "");
    std::ostringstream text;
    text << "At time scale " << timeScale;
    if (!failures.empty()) {
        text << " the records of the run do not agree:\n" << failures;
        if (play.waitRanOut)
            text << "and a wait for the program ran out: " << play.waitRanOut->what << "\n";
        return {EAfterFirstPlay::eFail, text.str()};
    }
    if (!play.waitRanOut)
        return {};
    std::vector<CpuWaits::SStall> during;
    std::copy_if(stalls.begin(), stalls.end(), std::back_inserter(during), [&](const CpuWaits::SStall& stall) {
        return stall.from <= play.waitRanOut->to && stall.from + stall.length >= play.waitRanOut->from;
    });
    text << " a wait for the program ran out: " << play.waitRanOut->what << "\n";
    if (during.empty()) {
        text << "with no stall of the machine during it (" << stalls.size() << " in all)\n";
        return {EAfterFirstPlay::eFail, text.str()};
    }
    text << "while the machine stalled the run:\n"
         << Described(during) << "The run is played again at time scale " << slowerTimeScale << ".\n";
    return {EAfterFirstPlay::ePlayAgain, Warnings(text.str())};
}
