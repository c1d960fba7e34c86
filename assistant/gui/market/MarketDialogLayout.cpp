#include "assistant/gui/market/MarketDialogLayout.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

namespace MarketDialogLayout {
namespace {

constexpr int kValueWidth = 220;

void Label(wxWindow* parent, wxSizer* grid, const wxString& text)
{
    FrameMainLayout::PlaceCentred(grid, FrameMainLayout::Label(parent, text));
}

void Note(wxWindow* parent, wxSizer* grid, const wxString& text)
{
    if (text.empty())
        grid->AddSpacer(0);
    else
        Label(parent, grid, text);
}

} // namespace

wxFlexGridSizer* Grid()
{
    auto* grid = new wxFlexGridSizer(0, 3, 0, 0);
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    return grid;
}

wxTextCtrl* TextRow(wxWindow* parent, wxSizer* grid, const wxString& label, wxString* value, long style,
                    const wxString& note)
{
    Label(parent, grid, label);
    const int height = style & wxTE_MULTILINE ? 60 : -1;
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kValueWidth, height),
                                 style);
    field->SetValidator(wxGenericValidator(value));
    grid->Add(field, 0, wxALL | wxEXPAND, FrameMainLayout::kBorder);
    Note(parent, grid, note);
    return field;
}

wxTextCtrl* NumberRow(wxWindow* parent, wxSizer* grid, const wxString& label, int* value)
{
    Label(parent, grid, label);
    wxTextCtrl* field =
        FrameMainLayout::BoundNumber(parent, wxEmptyString, value, wxSize(kValueWidth, -1), wxTE_READONLY);
    grid->Add(field, 0, wxALL | wxEXPAND, FrameMainLayout::kBorder);
    Note(parent, grid, wxEmptyString);
    return field;
}

wxChoice* TownHallRow(wxWindow* parent, wxSizer* grid, int* value)
{
    Label(parent, grid, _("Suitable for:"));
    wxChoice* choice = FrameMainLayout::BoundChoice(
        parent, {_("Level 6"), _("Level 7"), _("Level 8"), _("Level 9"), _("Level 10"), _("Any Level")}, value);
    grid->Add(choice, 0, wxALL | wxEXPAND, FrameMainLayout::kBorder);
    Note(parent, grid, wxEmptyString);
    return choice;
}

std::array<wxCheckBox*, 3> EfficiencyAndFlagRows(wxWindow* parent, wxSizer* grid, SMarketSettingMembers& members)
{
    NumberRow(parent, grid, _("Gold Efficiency:"), &members._goldEfficiency);
    NumberRow(parent, grid, _("Elixir Efficiency:"), &members._elixirEfficiency);
    NumberRow(parent, grid, _("Dark Elixir Efficiency:"), &members._darkElixirEfficiency);
    std::array<wxCheckBox*, 3> boxes = {
        FrameMainLayout::BoundCheck(parent, _("With Boost"), &members._withBoost),
        FrameMainLayout::BoundCheck(parent, _("With Barbarian King"), &members._withBK),
        FrameMainLayout::BoundCheck(parent, _("With Archer Queen"), &members._withAQ),
    };
    for (wxCheckBox* box : boxes)
        FrameMainLayout::PlaceCentred(grid, box);
    return boxes;
}

void Finish(wxDialog* dialog, wxSizer* grid, wxWindow* note, wxButton* button)
{
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(grid, 1, wxEXPAND, 0);
    if (note)
        dialogSizer->Add(note, 0, wxALL | wxEXPAND, FrameMainLayout::kBorder);
    dialogSizer->Add(button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, FrameMainLayout::kBorder);
    button->SetDefault();
    dialog->SetSizer(dialogSizer);
    dialog->Layout();
    dialogSizer->Fit(dialog);
    OpenInsideWorkArea(*dialog, dialog->GetSize());
}

} // namespace MarketDialogLayout
