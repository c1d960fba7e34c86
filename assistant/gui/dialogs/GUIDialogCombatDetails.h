#pragma once

#include "assistant/gui/dialogs/DialogCombatDetails.h"
#include "assistant/gui/widgets/ListColumns.h"
#include "engine/core/STLAllocator.h"
#include "records/SCombatResult.h"

class Robot;

// The attacks the robot has made since it started or its statistics were reset, with the loot
// as a share of what each target held. The list is copied once, when the dialog is built.
class GUIDialogCombatDetails : public DialogCombatDetails {
public:
    GUIDialogCombatDetails(wxWindow* parent, Robot& robot);

protected:
    void OnLeftDClick(wxMouseEvent& event) override;
    void OnButtonClickOpenFolder(wxCommandEvent& event) override;

    // Hands a file or folder to the desktop's default application; failures are not reported.
    virtual void _OpenInShell(const wxString& target);

    Robot& _robot;
    Tamsel::Vector<Ravelin::SCombatResult> _results;

private:
    void _AppendColumns();
    void _FillLines();
    void _OnListSize(wxSizeEvent& event);

    ListColumnsInView _columns;
};
