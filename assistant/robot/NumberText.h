#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <sstream>
#include <string>

// Takes a decimal number from the start of a recognised text, as a stream reads it (leading blanks
// and a sign allowed); a text that does not start with a number leaves the value as it was and
// gives false.
inline bool ReadLeadingNumber(const Tamsel::String& text, std::int32_t& value)
{
    std::istringstream in(std::string(text.data(), text.size()));
    std::int32_t number = 0;
    if (!(in >> number))
        return false;
    value = number;
    return true;
}
