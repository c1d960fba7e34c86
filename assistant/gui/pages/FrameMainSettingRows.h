#pragma once

// Shorthands for the settings pages (Training, Match/Combat with its sub-pages, Upgrade, System),
// whose rows are long runs of labels, number fields, choices and check boxes placed alike.

#include "assistant/gui/pages/FrameMainConnection.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

#include <wx/button.h>

namespace FrameMainSettingRows {

// Bold and orange: the headings and the labels the player should see first.
template <typename Window>
Window* Emphasis(Window* window)
{
    using namespace FrameMainLayout;
    return WithColour(WithFont(window, Font::Bold), Colour::Orange);
}

// A number field of the given width (-1 keeps the toolkit's width), default height. The widths
// were made for a smaller font than GTK's, whose entries also carry more padding: a field given a
// width still shows its initial text, and at least two digits.
inline wxTextCtrl* Number(wxWindow* parent, const wxString& text, int* value, int width = -1,
                          long style = 0)
{
    wxTextCtrl* field =
        FrameMainLayout::BoundNumber(parent, text, value, wxSize(width, -1), style);
    if (width > 0) {
        const wxString sample = text.length() > 2 ? text : wxString(wxT("00"));
        const int fitting = field->GetSizeFromTextSize(field->GetTextExtent(sample).x).x;
        if (fitting > width)
            field->SetMinSize(wxSize(fitting, -1));
    }
    return field;
}

// A choice of the given width (-1 keeps the toolkit's width). One given a width still shows
// its longest entry in full. A choice that starts empty is given no width: it then takes the
// width of the entries filled in later, once its page is laid out again.
inline wxChoice* Choice(wxWindow* parent, std::initializer_list<wxString> entries, int* value,
                        int width = -1, int selection = 0)
{
    wxChoice* choice =
        FrameMainLayout::BoundChoice(parent, entries, value, wxSize(width, -1), selection);
    if (width > 0 && !choice->IsEmpty()) {
        const int best = choice->GetBestSize().x;
        if (best > width)
            choice->SetMinSize(wxSize(best, -1));
    }
    return choice;
}

// A row of "Pick" buttons with consecutive window ids from firstId: the subclass tells them
// apart by id alone. None is made the frame's default button: on GTK, Enter in any field of the
// window would press it and start a pick.
inline wxSizer* MakePickRow(wxWindow* parent, std::initializer_list<wxButton**> buttons,
                            int firstId, int width, const FrameMainWiring& on)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int id = firstId;
    for (wxButton** button : buttons) {
        *button = on.Pick(
            new wxButton(parent, id++, _("Pick"), wxDefaultPosition, wxSize(width, -1)));
        FrameMainLayout::Place(row, *button);
    }
    return row;
}

} // namespace FrameMainSettingRows
