#pragma once

#include "engine/core/STLAllocator.h"

#include <wx/string.h>

#include <cstdint>

// The UTF-8 bytes of a window text, in the engine's string type. Characters outside ASCII become
// two or more bytes of 0x80 or above; nothing fails.
Tamsel::String WxStringToUtf8(const wxString& text);

// A window text from UTF-8 bytes in the engine's string type.
wxString Utf8ToWxString(const Tamsel::String& text);

// A window text from the engine's wide (UTF-16) text, such as a file's path.
wxString WideToWxString(const Tamsel::WString& text);

// A whole number in decimal digits, as the lists show it.
wxString DecimalText(std::int64_t value);
