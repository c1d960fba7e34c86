#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>

namespace Tamsel {

using StringVector = Vector<String>;

// Free helpers on the engine's narrow string.
namespace StringUtil {

// Note the opposite senses of the flags: Split keeps empty items when keepEmpty is true,
// SplitByString drops them when skipEmpty is true.
StringVector Split(const String& text, const String& delimiters, bool keepEmpty);
StringVector SplitByString(const String& text, const String& delimiter, bool skipEmpty);
String Join(const StringVector& items, const String& separator);

// Remove characters of `set` from the front, the back or both. A text made only of such
// characters is left as it is.
void TrimLeft(String& text, const String& set);
void TrimRight(String& text, const String& set);
void Trim(String& text, const String& set);
// Squeezes ASCII white space as GString::SimplifyWhiteSpace does; true when the text changed.
bool SimplifyWhiteSpace(String& text);

String AnsiToUtf8(const String& text);
String Utf8ToAnsi(const String& text);
void AnsiToWide(const String& text, WString& out);
void Utf8ToWide(const String& text, WString& out);
void WideToAnsi(const WString& text, String& out);
void WideToUtf8(const WString& text, String& out);

// '*' any run, '?' one character, [set] with '^' negation, ranges x-y and backslash escapes,
// '\' before any other character makes it literal.
bool WildcardMatch(const String& pattern, const String& text, bool ignoreCase = false);
bool WildcardMatch(const char* pattern, std::size_t patternLength, const char* text, std::size_t textLength,
                   bool ignoreCase = false);

} // namespace StringUtil
} // namespace Tamsel
