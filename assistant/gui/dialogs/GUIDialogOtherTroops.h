#pragma once

#include "assistant/gui/dialogs/DialogOtherTroops.h"
#include "engine/core/STLAllocator.h"
#include "records/SettingsRecords.h"

#include <cstdint>

// The troop types a drop setting deploys besides heroes, castle and spells. Every tick goes into
// the application's settings at once; Confirm only closes the dialog.
class GUIDialogOtherTroops : public DialogOtherTroops {
public:
    // 0 the active, 1 the inactive, any other index the external town hall's drop setting.
    GUIDialogOtherTroops(wxWindow* parent, std::int32_t dropSettingIndex);

    // Whether a line was toggled; read by the caller once the dialog has ended.
    bool IsModified() const { return _modified; }

    // The drop setting an index names (see the constructor).
    static Ravelin::SCombatDropSetting& DropSetting(Ravelin::SCOCSettings& settings, std::int32_t index);

protected:
    void OnCheckListBoxToggled(wxCommandEvent& event) override;
    void OnButtonClickConfirm(wxCommandEvent& event) override;

    std::int32_t _dropSettingIndex;
    bool _modified = false;

private:
    // The table key each line stands for, so a line writes back where it came from.
    Tamsel::Vector<std::int32_t> m_lineKeys;
};
