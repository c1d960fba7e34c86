#include "tools/standin-emulator/game/Battle.h"

#include <algorithm>
#include <cmath>

namespace Standin::Game {
namespace {

const char* const kTroopOrder[] = {"barbarian", "archer",  "giant",  "goblin",   "wallbreaker", "balloon",
                                   "wizard",    "healer",  "dragon", "PEKKA",    "minion",      "hogrider",
                                   "valkyrie",  "golem",   "witch",  "lavahound"};
const char* const kSpellOrder[] = {"lightning", "rage", "healing"};

bool IsSpell(const std::string& kind)
{
    return std::find(std::begin(kSpellOrder), std::end(kSpellOrder), kind) != std::end(kSpellOrder);
}

constexpr double kWalkPixelsPerSecond = 12;
// The destruction a unit of housing does per second on the field.
constexpr double kDamagePerHousingSecond = 0.05;
constexpr double kHeroDamage = 0.4;

// A troop's way from its drop to where it stands and fights, short of the town hall's middle.
struct Walk {
    cv::Point2d from;
    cv::Point2d way;   // to the town hall's middle
    double length = 0; // of the way
    double toStand = 0;
};

constexpr double kStandShortOfHall = 30;

Walk WalkOf(const Dropped& troop, const Base& base)
{
    const cv::Rect hall = base.TownHall().rect;
    const cv::Point2d target((hall.x + hall.width / 2.0), (hall.y + hall.height / 2.0));
    Walk walk;
    walk.from = cv::Point2d(troop.at);
    walk.way = target - walk.from;
    walk.length = std::hypot(walk.way.x, walk.way.y);
    walk.toStand = std::max(walk.length - kStandShortOfHall, 0.0);
    return walk;
}

double WalkedPixels(std::int64_t ageMs)
{
    return kWalkPixelsPerSecond * static_cast<double>(ageMs) / 1000.0;
}

// One unit of the kind taken out; false when none is left. A spent kind keeps its entry: its card
// stays on the bar, blank.
bool TakeOne(std::map<std::string, int>& stock, const std::string& kind)
{
    const auto found = stock.find(kind);
    if (found == stock.end() || found->second <= 0)
        return false;
    --found->second;
    return true;
}

bool Alive(const Dropped& troop, std::int64_t nowMs)
{
    const std::int64_t age = nowMs - troop.atMs;
    return age >= 0 && age <= Battle::kTroopLifeMs;
}

} // namespace

int Battle::Stars() const
{
    if (destruction >= 100)
        return 3;
    return (destruction >= 50 ? 1 : 0) + (townHallDown ? 1 : 0);
}

int Battle::HeroHealth(const std::string& hero, std::int64_t nowMs) const
{
    for (const Dropped& troop : dropped) {
        if (troop.kind == hero)
            return static_cast<int>(std::clamp<std::int64_t>(100 - (nowMs - troop.atMs) / kHeroMsPerPercent, 0, 100));
    }
    return 100;
}

std::optional<cv::Point> Battle::Position(const Dropped& troop, const Base& base, std::int64_t nowMs) const
{
    if (!Alive(troop, nowMs))
        return std::nullopt;
    const Walk walk = WalkOf(troop, base);
    if (walk.length <= 0)
        return troop.at;
    const double walked = std::min(WalkedPixels(nowMs - troop.atMs), walk.toStand);
    return cv::Point(walk.from + walk.way * (walked / walk.length));
}

std::optional<cv::Point> Battle::Striking(const Dropped& troop, const Base& base, std::int64_t nowMs) const
{
    if (IsSpell(troop.kind) || WalkedPixels(nowMs - troop.atMs) < WalkOf(troop, base).toStand)
        return std::nullopt;
    return Position(troop, base, nowMs);
}

bool Battle::Drop(cv::Point at, const Base& base, Army& army, std::int64_t nowMs)
{
    if (ended || selected.empty())
        return false;
    const bool spell = IsSpell(selected);
    if (!spell && !base.InDeployArea(at))
        return false;
    if (!started) {
        troops = army.troops;
        spells = army.spells;
    }
    if (selected == "bk" || selected == "aq") {
        bool& onField = selected == "bk" ? kingOnField : queenOnField;
        if (onField)
            return false;
        onField = true;
    } else if (selected == "castle") {
        if (castleDropped || army.castle.empty())
            return false;
        castleDropped = true;
    } else {
        if (!TakeOne(spell ? spells : troops, selected))
            return false;
        TakeOne(spell ? army.spells : army.troops, selected);
    }
    if (!started) {
        started = true;
        startMs = nowMs;
    }
    dropped.push_back({selected, at, nowMs});
    return true;
}

void Battle::Advance(std::int64_t fromMs, std::int64_t toMs, const Base& base)
{
    if (!started || ended)
        return;
    double power = 0;
    std::int64_t lastAlive = -1;
    for (const Dropped& troop : dropped) {
        if (IsSpell(troop.kind) || toMs - troop.atMs > kTroopLifeMs)
            continue;
        lastAlive = std::max(lastAlive, troop.atMs + kTroopLifeMs);
        power += troop.kind == "bk" || troop.kind == "aq" ? kHeroDamage
                 : troop.kind == "castle"                 ? 10 * kDamagePerHousingSecond
                                                          : HousingOf(troop.kind) * kDamagePerHousingSecond;
    }
    destruction = std::min(100.0, destruction + power * static_cast<double>(toMs - fromMs) / 1000.0);
    townHallDown = townHallDown || destruction >= townHallAt;
    const double share = destruction / 100.0 * 0.8;
    takenGold = static_cast<std::int64_t>(static_cast<double>(base.gold) * share);
    takenElixir = static_cast<std::int64_t>(static_cast<double>(base.elixir) * share);
    takenDarkElixir = static_cast<std::int64_t>(static_cast<double>(base.darkElixir) * share);
    int troopsLeft = 0;
    for (const auto& [name, count] : troops)
        troopsLeft += count;
    const bool spent = troopsLeft == 0 && toMs >= lastAlive + kQuietEndMs;
    if (destruction >= 100 || spent || toMs - startMs >= kLongestMs)
        ended = true;
}

std::vector<std::pair<std::string, int>> TroopBar(const Army& army, const Battle& battle)
{
    const auto& troops = battle.started ? battle.troops : army.troops;
    const auto& spells = battle.started ? battle.spells : army.spells;
    std::vector<std::pair<std::string, int>> cards;
    for (const char* troop : kTroopOrder) {
        const auto found = troops.find(troop);
        if (found != troops.end())
            cards.emplace_back(troop, found->second);
    }
    if (army.kingReady)
        cards.emplace_back(battle.kingOnField ? "bk_large" : "bk", -1);
    if (army.queenReady)
        cards.emplace_back(battle.queenOnField ? "aq_large" : "aq", -1);
    for (int i = 0; i < army.castleLookalikes; ++i)
        cards.emplace_back(kCastleLookalike, -1);
    if (!army.castle.empty() && !battle.castleDropped)
        cards.emplace_back("castle", -1);
    for (const char* spell : kSpellOrder) {
        const auto found = spells.find(spell);
        if (found != spells.end())
            cards.emplace_back(spell, found->second);
    }
    return cards;
}

} // namespace Standin::Game
