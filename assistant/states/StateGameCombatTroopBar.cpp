// The troop bar of a battle: which kinds the player brought, where their cards are, how many of
// each are left, and in which order the drop schemes take them.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/CombatSenses.h"
#include "assistant/states/StateSteps.h"
#include "assistant/states/TroopBar.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The counts stand in these rows above the cards.
constexpr std::int32_t kCountTop = 529;
constexpr std::int32_t kCountBottom = 549;
constexpr std::int32_t kCountModulus = 1000;
// The clan castle's card, unlike a card of another kind with the same icon, has a light-blue band
// across this row.
constexpr int kCastleBandRow = 556;
constexpr double kCastleBandShare = 0.9;

bool IsCastleBlue(int red, int green, int blue)
{
    return 119 <= red && red <= 139 && 176 <= green && green <= 194 && 221 <= blue && blue <= 234;
}

bool IsHero(const Tamsel::String& name)
{
    return name == "bk" || name == "bk_large" || name == "aq" || name == "aq_large";
}

bool HeroAllowed(const Tamsel::String& name, const Ravelin::SCombatDropSetting& setting)
{
    return name.starts_with("bk") ? setting.dropBK : setting.dropAQ;
}

bool TroopAllowed(std::int32_t troopIndex, const Ravelin::SCombatDropSetting& setting)
{
    const auto found = setting.otherTroops.find(troopIndex);
    return found != setting.otherTroops.end() && found->second != 0;
}

// The clan castle's card, told from another card with the same icon.
bool HasCastleBand(Robot& robot, const SRect& card)
{
    return CountPixelsInRow(robot, kCastleBandRow, card.left, card.right, IsCastleBlue) > kCastleBandShare * card.Width();
}

} // namespace

std::int32_t TroopCountFromText(const Tamsel::String& text, std::int32_t modulus)
{
    if (text.empty())
        return 0;
    Tamsel::String number = text;
    number[0] = ' ';
    std::int32_t value = 0;
    ReadLeadingNumber(number, value);
    return static_cast<std::int32_t>(std::llabs(std::int64_t{value}) % modulus);
}

std::int32_t StateGameCombat::_FindAvailableTroops(Robot& robot, bool readCounts)
{
    // A bar read right after drops must show what they left: a card gone, the cards after it moved.
    robot.WaitForFrameAfterInput(kFrameAfterInputMs);
    _availableTroops.clear();
    _troopOrder.clear();
    SRectList hits;
    for (const STroopIcon& icon : kTroopIcons) {
        if (!robot._IsSubSceneMatched(icon.icon, hits) &&
            (!icon.secondIcon || !robot._IsSubSceneMatched(icon.secondIcon, hits)))
            continue;
        const Tamsel::String name = icon.name;
        STroopDropInfo info;
        if (name == "castle") {
            // The setting holds whichever card the castle's icon was found on.
            if (!_dropSetting.dropCastle)
                continue;
            std::size_t card = 0;
            if (_FindCastleCard(robot, hits, card)) {
                const cv::Point centre = hits[card].Center();
                _availableTroops[name] = {centre.x, centre.y, info.priority, info.count};
                continue;
            }
        }
        if (IsHero(name) && !HeroAllowed(name, _dropSetting))
            continue;
        if (icon.troopIndex >= 0 && !TroopAllowed(icon.troopIndex, _dropSetting)) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Do NOT drop: " << name);
            continue;
        }
        const cv::Point centre = hits.front().Center();
        info.x = centre.x;
        info.y = centre.y;
        const auto policy = robot.combatMap.policies.find(name);
        if (policy != robot.combatMap.policies.end())
            info.priority = policy->second->priority;
        if (readCounts && icon.countShown) {
            info.count = _RecogTroopCount(robot, SRect(hits.front().left, kCountTop, hits.front().right, kCountBottom),
                                          kCountModulus);
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, name << ": " << info.count);
            _troopCounts[name] = info.count;
        }
        _availableTroops[name] = info;
    }
    if (_availableTroops.empty()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "available troops size: 0");
        return 0;
    }
    _troopOrder.assign(_availableTroops.begin(), _availableTroops.end());
    std::stable_sort(_troopOrder.begin(), _troopOrder.end(),
                     [](const auto& a, const auto& b) { return a.second.priority < b.second.priority; });
    return static_cast<std::int32_t>(_troopOrder.size());
}

bool StateGameCombat::_FindCastleCard(Robot& robot, const SRectList& hits, std::size_t& index)
{
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (HasCastleBand(robot, hits[i])) {
            index = i;
            return true;
        }
    }
    return false;
}

bool StateGameCombat::_CardShows(Robot& robot, const Tamsel::String& name, const STroopDropInfo& card)
{
    const auto icon = std::find_if(kTroopIcons.begin(), kTroopIcons.end(),
                                   [&name](const STroopIcon& i) { return name == i.name; });
    if (icon == kTroopIcons.end())
        return false;
    const cv::Point at(card.x, card.y);
    SRectList hits;
    for (const char* key : {icon->icon, icon->secondIcon}) {
        if (!key || !robot._IsSubSceneMatched(key, hits))
            continue;
        for (const SRect& hit : hits) {
            if (hit.IsInside(at) && (name != "castle" || HasCastleBand(robot, hit)))
                return true;
        }
    }
    return false;
}

std::int32_t StateGameCombat::_RecogTroopCount(Robot& robot, const SRect& area, std::int32_t modulus)
{
    return TroopCountFromText(robot.Recognition("combat_icon_troop_count", true, &area), modulus);
}
