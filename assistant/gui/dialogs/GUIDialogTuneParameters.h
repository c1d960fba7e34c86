#pragma once

#include "assistant/gui/dialogs/DialogTuneParameters.h"
#include "assistant/gui/widgets/MyListModel.h"

#include <wx/object.h>

// The troop tuning editor. It edits a private copy of the settings' drop-priority table; the two
// default buttons replace the copy by a built-in table. Only OK writes the copy back into the
// application's settings and tells the robot; closing the dialog any other way changes nothing.
class GUIDialogTuneParameters : public DialogTuneParameters {
public:
    explicit GUIDialogTuneParameters(wxWindow* parent);

    // Whether anything was edited, moved or reset; read by the caller once the dialog has ended.
    bool IsModified() const { return _modified; }

protected:
    void OnButtonClickRecommendedDefault(wxCommandEvent& event) override;
    void OnDataViewItemEditingDone(wxDataViewEvent& event) override;
    void OnDataViewItemEditingStarted(wxDataViewEvent& event) override;
    void OnDataViewItemStartEditing(wxDataViewEvent& event) override;
    void OnDataViewItemValueChanged(wxDataViewEvent& event) override;
    void OnButtonClickMoveUp(wxCommandEvent& event) override;
    void OnButtonClickMoveDown(wxCommandEvent& event) override;
    void OnButtonClickOK(wxCommandEvent& event) override;

    // The view holds a second reference; the model goes with the last one.
    wxObjectDataPtr<MyListModel> _model;
    bool _modified = false;

private:
    void _AppendColumns();
    void _OnShowFitTable(wxShowEvent& event);
    void _SelectRow(unsigned row);
};
