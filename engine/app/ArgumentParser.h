#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// The command line as a map from option to its values. An option is a word of at least two
// characters that starts with "-" and whose second character is not a digit ("-5" and "-" are
// values). An option takes the words that follow it up to the next option; an option without
// such a word has one empty value. A repeated option keeps only its last occurrence, and words
// before the first option are ignored.
class ArgumentParser {
public:
    // Reads the words after the program name; answers the number of distinct options.
    std::int32_t Parse(int argc, const char* const* argv);

    static bool IsOption(const String& word);
    bool HasOption(const String& option) const;
    // The value at the index, or empty text when the option or the index is missing.
    String GetOption(const String& option, std::int32_t index = 0) const;
    // GetOption, with the default in place of an empty answer.
    String GetOptionOr(const String& option, const String& defaultText, std::int32_t index = 0) const;
    // The number of values, -1 when the option is missing.
    std::int32_t GetOptionCount(const String& option) const;

private:
    Map<String, Vector<String>> m_options;
};

} // namespace Tamsel
