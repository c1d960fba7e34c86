#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>

namespace Tamsel::Ansi {

// "ANSI" is the narrow encoding of the process's character-type locale. The first text object
// switches that locale to the user's default (the empty locale name), once per process.
void UseUserLocaleOnce();

// Decodes narrow text under the current locale. Characters beyond 16 bits become surrogate pairs.
// False for an invalid or incomplete multibyte sequence, or one for a character beyond U+10FFFF;
// `out` is only written on success.
bool Decode(const char* bytes, std::size_t length, WString& out);

// Encodes wide text under the current locale; units the locale cannot represent (and lone
// surrogates) become '?'.
String Encode(const char16_t* units, std::size_t count);

} // namespace Tamsel::Ansi
