#include "assistant/gui/dialogs/DialogTuneParameters.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

using FrameMainLayout::kBorder;
using FrameMainLayout::Label;

DialogTuneParameters::DialogTuneParameters(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);

    auto* defaults = new wxFlexGridSizer(0, 2, 0, 0);
    defaults->SetFlexibleDirection(wxBOTH);
    m_buttonRecommendedDefault = new wxButton(this, ID_RECOMMENDED_DEFAULT, _("Recommended Default"),
                                              wxDefaultPosition, wxSize(160, -1));
    defaults->Add(m_buttonRecommendedDefault, 0, wxALL, kBorder);
    m_labelRecommendedDefault = Label(
        this, _("For Giant, Barbarian, Archer, Wall Breaker, Goblin(optional), Hog Rider(optional)."));
    defaults->Add(m_labelRecommendedDefault, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    m_buttonBarbarianArcherDefault = new wxButton(this, ID_BARBARIAN_ARCHER_DEFAULT, _("Barbarian, Archer"),
                                                  wxDefaultPosition, wxSize(160, -1));
    defaults->Add(m_buttonBarbarianArcherDefault, 0, wxALL, kBorder);
    m_labelBarbarianArcherDefault =
        Label(this, _("For Barbarian, Archer, Wall Breaker(optional), Goblin(optional)."));
    defaults->Add(m_labelBarbarianArcherDefault, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    dialogSizer->Add(defaults, 0, wxEXPAND, 0);

    auto* tableRow = new wxBoxSizer(wxHORIZONTAL);
    m_dataViewParameters = new wxDataViewCtrl(this, wxID_ANY);
    tableRow->Add(m_dataViewParameters, 1, wxALL | wxEXPAND, kBorder);
    auto* moveButtons = new wxBoxSizer(wxVERTICAL);
    m_labelDropPriority = Label(this, _("Drop Priority:"));
    moveButtons->Add(m_labelDropPriority, 0, wxALL, kBorder);
    m_buttonMoveUp = new wxButton(this, wxID_ANY, _("Move Up"));
    moveButtons->Add(m_buttonMoveUp, 0, wxALL, kBorder);
    m_buttonMoveDown = new wxButton(this, wxID_ANY, _("Move Down"));
    moveButtons->Add(m_buttonMoveDown, 0, wxALL, kBorder);
    tableRow->Add(moveButtons, 0, wxEXPAND, 0);
    dialogSizer->Add(tableRow, 1, wxEXPAND, 0);

    m_textAttention = new wxTextCtrl(
        this, wxID_ANY,
        _("Attention:\n1. All time is in millisecond.\n2. Do not modify during combat.\n3. Beginner should not "
          "modify! If abnormal, use default."),
        wxDefaultPosition, wxSize(320, 90), wxTE_MULTILINE | wxTE_READONLY);
    dialogSizer->Add(m_textAttention, 0, wxALL | wxEXPAND, kBorder);

    m_buttonOK = new wxButton(this, ID_TUNE_OK, _("OK"));
    m_buttonOK->SetDefault();
    dialogSizer->Add(m_buttonOK, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    SetSizer(dialogSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    m_buttonRecommendedDefault->Bind(wxEVT_BUTTON, &DialogTuneParameters::OnButtonClickRecommendedDefault, this);
    m_buttonBarbarianArcherDefault->Bind(wxEVT_BUTTON, &DialogTuneParameters::OnButtonClickRecommendedDefault,
                                         this);
    m_dataViewParameters->Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &DialogTuneParameters::OnDataViewItemEditingDone,
                               this);
    m_dataViewParameters->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED,
                               &DialogTuneParameters::OnDataViewItemEditingStarted, this);
    m_dataViewParameters->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &DialogTuneParameters::OnDataViewItemStartEditing,
                               this);
    m_dataViewParameters->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &DialogTuneParameters::OnDataViewItemValueChanged,
                               this);
    m_buttonMoveUp->Bind(wxEVT_BUTTON, &DialogTuneParameters::OnButtonClickMoveUp, this);
    m_buttonMoveDown->Bind(wxEVT_BUTTON, &DialogTuneParameters::OnButtonClickMoveDown, this);
    m_buttonOK->Bind(wxEVT_BUTTON, &DialogTuneParameters::OnButtonClickOK, this);
}
