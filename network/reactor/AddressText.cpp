#include "network/reactor/AddressText.h"

#include <cstdio>

namespace Network {

std::string AddressText(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", address);
    return text;
}

} // namespace Network
