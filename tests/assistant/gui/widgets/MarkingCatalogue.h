#pragma once

// A translation catalogue for tests: it translates each given text into itself in braces, so that
// a test sees which shown texts went through the catalogue and which bypassed it, or into another
// text of the test's choice.

#include <wx/string.h>
#include <wx/window.h>

#include <vector>

// The text as the catalogue translates it: "{text}".
wxString Marked(const wxString& text);

// Every text the window shows, in a fixed order: labels, tool help strings, choice entries,
// initial field texts, page titles and the column titles of lists and data views. The cells of
// lists and data views and the parts of other composite controls are not read: they are data or
// the toolkit's. A wrapped label is read back unwrapped.
void CollectTexts(wxWindow* window, std::vector<wxString>& texts);

// Puts the catalogue in place as the toolkit's translations for the lifetime of the object; the
// toolkit has none afterwards.
class ScopedMarkingCatalogue {
public:
    explicit ScopedMarkingCatalogue(const std::vector<wxString>& texts,
                                    wxString (*translate)(const wxString&) = Marked);
    ~ScopedMarkingCatalogue();
    ScopedMarkingCatalogue(const ScopedMarkingCatalogue&) = delete;
    ScopedMarkingCatalogue& operator=(const ScopedMarkingCatalogue&) = delete;

    // Whether the toolkit accepted the catalogue.
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
