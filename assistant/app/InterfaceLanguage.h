#pragma once

#include <cstdint>

// Makes the translation catalogue of the interface language the one the windows' texts are looked
// up in: 0 Simplified Chinese ("zh_CN"), 2 Traditional Chinese ("zh_TW") and 3 Malay ("ms_MY"), each
// found under the folder "locale"; English (1, and any other value) needs none and the texts stay as
// they are. The process's C locale is left alone, so a language that the system has no locale for
// still gets its catalogue. False when the language's catalogue cannot be loaded: the texts stay
// English.
bool InstallInterfaceLanguage(std::int32_t uiLanguage);
