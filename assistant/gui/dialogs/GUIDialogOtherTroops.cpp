#include "assistant/gui/dialogs/GUIDialogOtherTroops.h"

#include "assistant/gui/widgets/TroopNames.h"
#include "assistant/settings/ApplicationServices.h"

#include <mutex>

GUIDialogOtherTroops::GUIDialogOtherTroops(wxWindow* parent, std::int32_t dropSettingIndex)
    : DialogOtherTroops(parent), _dropSettingIndex(dropSettingIndex)
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        for (const auto& [troop, drop] : DropSetting(app.settings, _dropSettingIndex).otherTroops) {
            const unsigned line = m_checkListTroops->Append(TroopDisplayName(troop));
            m_checkListTroops->Check(line, drop != 0);
            m_lineKeys.push_back(troop);
        }
    }
    _modified = false;
}

Ravelin::SCombatDropSetting& GUIDialogOtherTroops::DropSetting(Ravelin::SCOCSettings& settings, std::int32_t index)
{
    switch (index) {
    case 0: return settings.combat.activeDropSetting;
    case 1: return settings.combat.inactiveDropSetting;
    default: return settings.combat.ethDropSetting;
    }
}

void GUIDialogOtherTroops::OnCheckListBoxToggled(wxCommandEvent& event)
{
    const int line = event.GetInt();
    if (line < 0 || static_cast<std::size_t>(line) >= m_lineKeys.size())
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    std::lock_guard lock(app.settingsMutex);
    DropSetting(app.settings, _dropSettingIndex).otherTroops[m_lineKeys[static_cast<std::size_t>(line)]] =
        m_checkListTroops->IsChecked(static_cast<unsigned>(line)) ? 1 : 0;
    _modified = true;
}

void GUIDialogOtherTroops::OnButtonClickConfirm(wxCommandEvent&)
{
    if (Validate() && TransferDataFromWindow())
        EndDialog(ID_OTHER_TROOPS_CONFIRM);
}
