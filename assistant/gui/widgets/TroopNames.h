#pragma once

#include <wx/string.h>

#include <cstdint>

// The application's (translated) name of a troop type. A number that names no troop type, as a
// settings file from elsewhere can hold, is shown as the number itself.
wxString TroopDisplayName(std::int32_t troop);
