#include "assistant/gui/TroopNames.h"

#include "assistant/settings/ApplicationServices.h"

wxString TroopDisplayName(std::int32_t troop)
{
    const ApplicationServices* app = ApplicationServices::getSingletonPtr();
    if (app && troop >= 0 && static_cast<std::size_t>(troop) < app->troopNames.size()) {
        const Tamsel::String& name = app->troopNames[static_cast<std::size_t>(troop)];
        return wxString::FromUTF8(name.data(), name.size());
    }
    return wxString::Format("%d", troop);
}
