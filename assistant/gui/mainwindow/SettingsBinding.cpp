#include "assistant/gui/mainwindow/SettingsBinding.h"

#include "assistant/gui/widgets/IntegerFieldValidator.h"
#include "assistant/settings/SettingRanges.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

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

// A binder that walks the number fields only.
struct NumberFieldsOnly {
    void Flag(const char*, wxWindow*, bool&, bool) {}
    void Choice(const char*, wxChoice*, int&, std::int32_t) {}
    void ChoiceFlag(const char*, wxChoice*, int&, bool) {}
};

IntegerFieldValidator* NumberValidatorOf(wxTextCtrl* text)
{
    return text ? dynamic_cast<IntegerFieldValidator*>(text->GetValidator()) : nullptr;
}

// What the loader would refuse cannot be typed: the field holds the nearest end of the range.
struct RangesToFields : NumberFieldsOnly {
    void Number(const char* path, wxTextCtrl* text, int&, std::int32_t)
    {
        IntegerFieldValidator* validator = NumberValidatorOf(text);
        const std::optional<SSettingRange> range = validator ? FindSettingRange(path) : std::nullopt;
        if (range)
            validator->SetRange(range->lowest, range->highest);
    }
};

struct HeldNumbersToFields : NumberFieldsOnly {
    void Number(const char*, wxTextCtrl* text, int&, std::int32_t)
    {
        if (IntegerFieldValidator* validator = NumberValidatorOf(text))
            validator->ShowHeldNumber();
    }
};

struct FromMembers {
    void Flag(const char*, wxWindow*, bool member, bool& field) { field = member; }
    void Number(const char*, wxTextCtrl*, int member, std::int32_t& field) { field = member; }
    void Choice(const char*, wxChoice*, int member, std::int32_t& field) { field = member; }
    void ChoiceFlag(const char*, wxChoice*, int member, bool& field) { field = member != 0; }
};

// The robot reads a range as low to high; a range it cannot read is widened from 0.
void CorrectTrophyRange(std::int32_t& low, std::int32_t high)
{
    if (low > high)
        low = 0;
}

} // namespace

void CopySettingsToMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings)
{
    DescribeSettingsBindings(pages, settings, ToMembers{});
    // A page's fields get their ranges with their first values, when the page is built.
    DescribeSettingsBindings(pages, settings, RangesToFields{});
}

void CopySettingsFromMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings)
{
    // The trophy fields keep what was typed.
    DescribeSettingsBindings(pages, settings, FromMembers{});
    Ravelin::SSetting_match& match = settings.match;
    CorrectTrophyRange(match.resTrophiesLow, match.resTrophiesHigh);
    CorrectTrophyRange(match.ethTrophiesLow, match.ethTrophiesHigh);
    CorrectTrophyRange(match.thlTrophiesLow, match.thlTrophiesHigh);
}

void ShowHeldNumbers(const SettingsBindingPages& pages)
{
    Ravelin::SCOCSettings unused;
    DescribeSettingsBindings(pages, unused, HeldNumbersToFields{});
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
