#include "assistant/gui/widgets/TroopNames.h"

#include "assistant/settings/ApplicationServices.h"

#include <wx/translation.h>

wxString TroopDisplayName(std::int32_t troop)
{
    const ApplicationServices* app = ApplicationServices::getSingletonPtr();
    if (app && troop >= 0 && static_cast<std::size_t>(troop) < app->troopNames.size()) {
        const Tamsel::String& name = app->troopNames[static_cast<std::size_t>(troop)];
        // The application's names are the untranslated ones until it puts translations in place;
        // a name already translated has no entry of its own and comes back unchanged.
        return wxGetTranslation(wxString::FromUTF8(name.data(), name.size()));
    }
    return wxString::Format("%d", troop);
}
