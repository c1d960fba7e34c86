#include "assistant/gui/mainwindow/SettingsBinding.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

constexpr std::int32_t kMaxTrophies = 6000;
constexpr std::int32_t kMinBorderDistance = 3;
constexpr std::int32_t kMaxBorderDistance = 15;
constexpr std::int32_t kDefaultBorderDistance = 8;

struct ToMembers {
    void Flag(const char*, wxWindow*, bool& member, bool field) { member = field; }
    void Number(const char*, wxTextCtrl*, int& member, std::int32_t field) { member = field; }
    // A choice not built yet (its page was never opened) takes the value as it stands; it is
    // brought into range when the page is built.
    void Choice(const char*, wxChoice* choice, int& member, std::int32_t field)
    {
        if (!choice) {
            member = field;
            return;
        }
        const int last = std::max(0, static_cast<int>(choice->GetCount()) - 1);
        member = std::clamp(static_cast<int>(field), 0, last);
    }
    void ChoiceFlag(const char*, wxChoice*, int& member, bool field) { member = field ? 1 : 0; }
};

struct FromMembers {
    void Flag(const char*, wxWindow*, bool member, bool& field) { field = member; }
    void Number(const char*, wxTextCtrl*, int member, std::int32_t& field) { field = member; }
    void Choice(const char*, wxChoice*, int member, std::int32_t& field) { field = member; }
    void ChoiceFlag(const char*, wxChoice*, int member, bool& field) { field = member != 0; }
};

// The robot reads a range as low to high; a range it cannot read is widened from 0.
void CorrectTrophyRange(std::int32_t& low, std::int32_t& high)
{
    low = std::max(low, 0);
    high = std::min(high, kMaxTrophies);
    if (low > high)
        low = 0;
}

} // namespace

void CopySettingsToMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings)
{
    DescribeSettingsBindings(pages, settings, ToMembers{});
}

void CopySettingsFromMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings)
{
    // The field shows the corrected distance too; the trophy ranges keep what was typed.
    int& borderDistance = pages.match.m_borderDistance;
    if (borderDistance < kMinBorderDistance || borderDistance > kMaxBorderDistance)
        borderDistance = kDefaultBorderDistance;
    DescribeSettingsBindings(pages, settings, FromMembers{});
    Ravelin::SSetting_match& match = settings.match;
    CorrectTrophyRange(match.resTrophiesLow, match.resTrophiesHigh);
    CorrectTrophyRange(match.ethTrophiesLow, match.ethTrophiesHigh);
    CorrectTrophyRange(match.thlTrophiesLow, match.thlTrophiesHigh);
}

std::array<wxButton*, 12> PickButtons(FrameMainTrainingPage& t, FrameMainUpgradePage& u)
{
    return {t.m_buttonBoostPick1,   t.m_buttonBoostPick2,   t.m_buttonBoostPick3,   t.m_buttonBoostPick4,
            t.m_buttonBoostPick5,   t.m_buttonBoostPick6,   t.m_buttonBoostPick7,   u.m_buttonUpgradePick1,
            u.m_buttonUpgradePick2, u.m_buttonUpgradePick3, u.m_buttonUpgradePick4, u.m_buttonUpgradePick5};
}

wxString PickLabel(const Ravelin::MapBuildingPos& picked, std::int32_t key)
{
    const auto position = picked.find(key);
    if (position == picked.end() || position->second.x == 0 || position->second.y == 0)
        return _("Pick");
    return wxString::Format("(%d, %d)", position->second.x, position->second.y);
}
