#include "assistant/gui/widgets/FrameMainLayout.h"

#include "assistant/gui/widgets/IntegerFieldValidator.h"
#include "assistant/gui/widgets/NotebookPage.h"

#include <wx/settings.h>
#include <wx/valgen.h>

#include <algorithm>

namespace FrameMainLayout {

wxColour ColourOf(Colour colour)
{
    switch (colour) {
    case Colour::Orange: return {255, 128, 64};
    case Colour::Green: return {0, 128, 0};
    case Colour::Red: return {255, 0, 0};
    case Colour::Amber: return {219, 119, 15};
    case Colour::DarkAmber: return {199, 119, 15};
    case Colour::Violet: return {225, 80, 248};
    case Colour::Pink: return {255, 80, 248};
    case Colour::Magenta: return {255, 0, 255};
    case Colour::Blue: return {0, 0, 255};
    case Colour::DarkRed: return {128, 0, 0};
    case Colour::Yellow: return {255, 255, 0};
    case Colour::ButtonText: return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    case Colour::WindowText: return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    case Colour::InfoText: return wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    case Colour::InfoBackground: return wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    case Colour::Window: return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    }
    return wxNullColour;
}

wxFont FontOf(Font font)
{
    const int guiSize = wxNORMAL_FONT->GetPointSize();
    switch (font) {
    case Font::Bold:
        return wxFont(guiSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    case Font::Normal:
        return wxFont(guiSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    case Font::LargeBold:
        return wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    case Font::NinePoint:
        return wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    }
    return wxNullFont;
}

void ApplyFont(wxWindow* window, Font font)
{
    const wxString label = window->GetLabel();
    const wxSize before = window->GetBestSize();
    const wxSize oldText = window->GetTextExtent(label);
    window->SetFont(FontOf(font));
    if (label.empty())
        return;
    // GTK applies a font lazily: until the window is shown it goes on measuring it in its old
    // font (a check box or button in the one it was created with). A larger font would clip the
    // label, so the window's minimum is what it needed before plus what its text grows.
    const wxSize growth = window->GetTextExtent(label) - oldText;
    wxSize minimum = window->GetMinSize();
    if (growth.x > 0)
        minimum.x = std::max(minimum.x, before.x + growth.x);
    if (growth.y > 0)
        minimum.y = std::max(minimum.y, before.y + growth.y);
    window->SetMinSize(minimum);
}

wxStaticText* Label(wxWindow* parent, const wxString& text, const wxSize& size)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, size, 0);
}

wxStaticText* Indent(wxWindow* parent, int width)
{
    return Label(parent, wxEmptyString, wxSize(width, -1));
}

wxCheckBox* BoundCheck(wxWindow* parent, const wxString& label, bool* value, bool checked)
{
    auto* check = new wxCheckBox(parent, wxID_ANY, label);
    check->SetValidator(wxGenericValidator(value));
    check->SetValue(checked);
    return check;
}

wxRadioButton* BoundRadio(wxWindow* parent, const wxString& label, bool* value, bool selected)
{
    auto* radio = new wxRadioButton(parent, wxID_ANY, label);
    radio->SetValidator(wxGenericValidator(value));
    if (selected)
        radio->SetValue(true);
    return radio;
}

wxChoice* BoundChoice(wxWindow* parent, std::initializer_list<wxString> entries, int* value,
                      const wxSize& size, int selection)
{
    wxArrayString items;
    for (const auto& entry : entries)
        items.Add(entry);
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, size, items, 0);
    choice->SetValidator(wxGenericValidator(value));
    if (!items.empty())
        choice->SetSelection(selection);
    return choice;
}

wxTextCtrl* BoundNumber(wxWindow* parent, const wxString& text, int* value, const wxSize& size,
                        long style)
{
    auto* field = new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, size, style);
    field->SetValidator(IntegerFieldValidator(value));
    return field;
}

wxTextCtrl* DisplayField(wxWindow* parent, const wxString& text, int width, long alignment)
{
    auto* field = new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1),
                                 wxTE_READONLY | alignment);
    // Widths were made for a smaller font: a field is never narrower than its initial text.
    const int fitting = field->GetSizeFromText(text).x;
    if (fitting > width)
        field->SetMinSize(wxSize(fitting, -1));
    return field;
}

wxTextCtrl* FigureField(wxWindow* parent, const wxString& text, const wxString& widest,
                        long alignment)
{
    auto* field = new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | alignment);
    // A set minimum width overrides the toolkit's own idea of the field's width.
    field->SetMinSize(wxSize(field->GetSizeFromText(widest).x, -1));
    return field;
}

wxFlexGridSizer* FlexGrid(int columns)
{
    auto* grid = new wxFlexGridSizer(0, columns, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return grid;
}

TitledGroup MakeTitledGroup(wxStaticText* heading, wxStaticText* indent)
{
    TitledGroup titled{new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxHORIZONTAL)};
    titled.group->Add(heading, 0, wxALL, kBorder);
    titled.body->Add(indent, 0, wxALL, kBorder);
    titled.group->Add(titled.body, 1, wxEXPAND, 0);
    return titled;
}

void AddStretchSpacer(wxSizer* sizer)
{
    sizer->Add(0, 0, 1, wxEXPAND, 0);
}

wxBitmap LoadImage(const char* path)
{
    return wxBitmap(wxString::FromUTF8(path), wxBITMAP_TYPE_ANY);
}

wxScrolledWindow* AddScrolledPage(wxNotebook* notebook, const wxString& title, bool select)
{
    constexpr int kScrollStep = 10;
    auto* page = new NotebookPage(notebook);
    page->SetScrollRate(kScrollStep, kScrollStep);
    notebook->AddPage(page, title, select);
    return page;
}

wxSize ContentSize(const wxWindow* page)
{
    return page->GetSizer() ? page->GetSizer()->GetMinSize() : page->GetBestSize();
}

void FitPage(wxWindow& page)
{
    page.Layout();
    // Not FitInside(), which makes the page at least as large as its client area at this moment:
    // for a page built in sight that is measured before its scroll bar takes a part of it, and the
    // page would then scroll sideways by that part.
    page.SetVirtualSize(ContentSize(&page));
}

wxPanel* PagePanel(wxNotebook* notebook)
{
    return new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
}

void FinishPage(wxNotebook* notebook, wxPanel* panel, wxSizer* pageSizer, const wxString& title,
                bool select)
{
    panel->SetSizer(pageSizer);
    panel->Layout();
    pageSizer->Fit(panel);
    notebook->AddPage(panel, title, select);
}

} // namespace FrameMainLayout
