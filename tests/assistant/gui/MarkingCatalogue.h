#pragma once

// A translation catalogue for tests: it translates each given text into itself in braces, so that
// a test sees which shown texts went through the catalogue and which bypassed it.

#include <wx/string.h>

#include <vector>

// The text as the catalogue translates it: "{text}".
wxString Marked(const wxString& text);

// Puts the catalogue in place as the toolkit's translations for the lifetime of the object; the
// toolkit has none afterwards.
class ScopedMarkingCatalogue {
public:
    explicit ScopedMarkingCatalogue(const std::vector<wxString>& texts);
    ~ScopedMarkingCatalogue();
    ScopedMarkingCatalogue(const ScopedMarkingCatalogue&) = delete;
    ScopedMarkingCatalogue& operator=(const ScopedMarkingCatalogue&) = delete;

    // Whether the toolkit accepted the catalogue.
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
