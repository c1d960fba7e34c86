#pragma once

#include "assistant/settings/SettingsFile.h"

#include <wx/string.h>

#include <string>

// What the player reads when settings are refused or cannot be written, in the interface language:
// the setting's path in the record stays as the file writes it.

// "match.townHallLevel is 99; allowed: 0 to 3".
wxString SettingOutOfRangeText(const SSettingOutOfRange& wrong);

// "Load file failed!", on the next line the file and on the line after it why.
wxString LoadFailureText(const Ravelin::SSettingsFileResult& result, const wxString& file);

// "Write file failed!", on the next line the file and on the line after it why (the step, the file
// and the system's reason, as the engine gives them).
wxString WriteFailureText(const wxString& file, const std::string& reason);
