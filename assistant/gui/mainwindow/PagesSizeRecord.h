#pragma once

// The size the main window's pages need, as a start measured it once they were all built, kept so
// that a later start can open the window at that size before it builds them. The size holds for the
// same program version and the same size of the pages built before the window shows: the fonts, the
// theme, the interface language and the display's resolution, which lay out every page, lay those
// out too.

#include "platform/registry/RegKey.h"

#include <wx/gdicmn.h>

#include <optional>
#include <string>

struct SPagesLayout {
    std::string version;
    // The window's size that shows the pages built before it shows.
    wxSize firstPagesSize;
};

// The size kept in the key for the layout; nothing when none was kept, or one for another layout.
std::optional<wxSize> RememberedPagesSize(const Platform::RegKey& key, const SPagesLayout& layout);
// Keeps the size measured for the layout in the key, in place of the one kept before.
void RememberPagesSize(Platform::RegKey& key, const SPagesLayout& layout, wxSize pagesSize);
