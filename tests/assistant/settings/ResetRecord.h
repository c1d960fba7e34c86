#pragma once

#include "assistant/settings/SettingsDefaults.h"

// A record as a new player starts with it: constructor defaults, then the standard tables.
inline Ravelin::SCOCSettings ResetRecord()
{
    Ravelin::SCOCSettings s;
    Ravelin::ResetSettings(s);
    return s;
}
