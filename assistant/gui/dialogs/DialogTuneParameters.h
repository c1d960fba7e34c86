#pragma once

// The generated layout of the troop tuning editor. The handlers' defaults only skip the event;
// GUIDialogTuneParameters gives them their work.

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class DialogTuneParameters : public wxDialog {
public:
    enum {
        ID_RECOMMENDED_DEFAULT = 1019,
        ID_BARBARIAN_ARCHER_DEFAULT = 1020,
        ID_TUNE_OK = 1021,
    };

    DialogTuneParameters(wxWindow* parent, wxWindowID id = wxID_ANY,
                         const wxString& title = _("Tune Parameters"),
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(920, 674),
                         long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

protected:
    wxButton* m_buttonRecommendedDefault;
    wxStaticText* m_labelRecommendedDefault;
    wxButton* m_buttonBarbarianArcherDefault;
    wxStaticText* m_labelBarbarianArcherDefault;
    wxDataViewCtrl* m_dataViewParameters;
    wxStaticText* m_labelDropPriority;
    wxButton* m_buttonMoveUp;
    wxButton* m_buttonMoveDown;
    wxTextCtrl* m_textAttention;
    wxButton* m_buttonOK;

    virtual void OnButtonClickRecommendedDefault(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDataViewItemEditingDone(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDataViewItemEditingStarted(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDataViewItemStartEditing(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnDataViewItemValueChanged(wxDataViewEvent& event) { event.Skip(); }
    virtual void OnButtonClickMoveUp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickMoveDown(wxCommandEvent& event) { event.Skip(); }
    virtual void OnButtonClickOK(wxCommandEvent& event) { event.Skip(); }
};
