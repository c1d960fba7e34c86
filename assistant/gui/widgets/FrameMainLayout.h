#pragma once

// The conventions every page of the main window follows, written once: named colours and fonts,
// labels that never wrap, value controls bound to their member through a validator, indents,
// flexible grids and the page panel's start and finish.

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace FrameMainLayout {

// Border around every control unless a page says otherwise.
constexpr int kBorder = 5;
// The indent of a group's body on the pages that indent every group alike.
constexpr int kGroupIndent = 5;

enum class Colour {
    Orange,     // 255, 128, 64
    Green,      // 0, 128, 0
    Red,        // 255, 0, 0
    Amber,      // 219, 119, 15
    DarkAmber,  // 199, 119, 15
    Violet,     // 225, 80, 248
    Pink,       // 255, 80, 248
    Magenta,    // 255, 0, 255
    Blue,       // 0, 0, 255
    DarkRed,    // 128, 0, 0
    Yellow,     // 255, 255, 0
    ButtonText, // system colours
    WindowText,
    InfoText,
    InfoBackground,
    Window,
};

wxColour ColourOf(Colour colour);

enum class Font {
    Bold,      // the normal GUI font's size, bold
    Normal,    // the normal GUI font's size, normal weight
    LargeBold, // 12 points, bold
    NinePoint, // 9 points, normal weight
};

wxFont FontOf(Font font);

template <typename Window>
Window* WithColour(Window* window, Colour colour)
{
    window->SetForegroundColour(ColourOf(colour));
    return window;
}

// Sets the font and keeps the window's whole label visible in it.
void ApplyFont(wxWindow* window, Font font);

template <typename Window>
Window* WithFont(Window* window, Font font)
{
    ApplyFont(window, font);
    return window;
}

// Adds a control with the usual border on all sides and the given extra flags.
inline void Place(wxSizer* sizer, wxWindow* window, int flags = 0)
{
    sizer->Add(window, 0, wxALL | flags, kBorder);
}

// Adds a control centred vertically in its row.
inline void PlaceCentred(wxSizer* sizer, wxWindow* window)
{
    Place(sizer, window, wxALIGN_CENTER_VERTICAL);
}

// A static text with wrapping switched off.
wxStaticText* Label(wxWindow* parent, const wxString& text, const wxSize& size = wxDefaultSize);

// An empty label of fixed width that indents a group's body.
wxStaticText* Indent(wxWindow* parent, int width);

wxCheckBox* BoundCheck(wxWindow* parent, const wxString& label, bool* value, bool checked = false);

// Radio buttons made one after another on a panel form one group: none starts a new one.
wxRadioButton* BoundRadio(wxWindow* parent, const wxString& label, bool* value,
                          bool selected = false);

// The bound value is the index of the selected entry, never its text, so a translated
// catalogue changes what shows but not what is stored. An empty list selects nothing.
wxChoice* BoundChoice(wxWindow* parent, std::initializer_list<wxString> entries, int* value,
                      const wxSize& size = wxDefaultSize, int selection = 0);

// A number field: the text is the bound integer in decimal; no character filter.
wxTextCtrl* BoundNumber(wxWindow* parent, const wxString& text, int* value,
                        const wxSize& size = wxDefaultSize, long style = 0);

// A read-only single-line field the subclass writes directly, of the given width or wider where
// its initial text needs more.
wxTextCtrl* DisplayField(wxWindow* parent, const wxString& text, int width,
                         long alignment = wxTE_RIGHT);

// A read-only single-line field for figures the subclass writes directly, exactly as wide as it
// needs to show the widest text it is made for: measured in its own font, the width holds in
// whatever font and language the desktop gives.
wxTextCtrl* FigureField(wxWindow* parent, const wxString& text, const wxString& widest,
                        long alignment = wxTE_RIGHT);

// A flexible grid with as many rows as needed, no gaps, flexible both ways and where only the
// rows and columns declared growable grow.
wxFlexGridSizer* FlexGrid(int columns);

// A titled group: a vertical box with the heading on top and, below it, a horizontal body box
// (stretch factor 1) that starts with the indent label. The caller adds the group's content to
// the body and the group to its page.
struct TitledGroup {
    wxBoxSizer* group;
    wxBoxSizer* body;
};
TitledGroup MakeTitledGroup(wxStaticText* heading, wxStaticText* indent);

// An empty, stretching sizer item that pushes what follows to the far end of its box.
void AddStretchSpacer(wxSizer* sizer);

// An image read from a file relative to the working directory, its type taken from the file.
// A missing or unreadable file is reported by the toolkit's log and yields an invalid bitmap.
wxBitmap LoadImage(const char* path);

// A picture of an image file (see LoadImage).
inline wxStaticBitmap* Picture(wxWindow* parent, const char* path)
{
    return new wxStaticBitmap(parent, wxID_ANY, LoadImage(path));
}

// A page of the main notebook, added under its title with nothing in it yet: a panel that scrolls
// what does not fit, so that no page makes the window larger than the screen, and that costs no
// idle time while another page is in front. Its builder gives it a sizer when it fills it.
wxScrolledWindow* AddScrolledPage(wxNotebook* notebook, const wxString& title, bool select = false);

// The size a page needs to show everything it holds without scrolling.
wxSize ContentSize(const wxWindow* page);

// Lays a page out for what it holds now; a page that scrolls scrolls over all of it.
void FitPage(wxWindow& page);

// A sub-page of the Match/Combat page's notebook: a plain panel, since the page around it
// scrolls.
wxPanel* PagePanel(wxNotebook* notebook);

// Sets the sub-page's sizer on its panel, lays it out, fits it and adds it to the notebook.
void FinishPage(wxNotebook* notebook, wxPanel* panel, wxSizer* pageSizer, const wxString& title,
                bool select = false);

} // namespace FrameMainLayout
