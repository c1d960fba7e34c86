#pragma once

#include "network/NetworkLog.h"

#include <string>

namespace Network {

// A pointer as the reactor's log lines show handlers: hexadecimal with its 0x prefix.
std::string AddressText(const void* address);

} // namespace Network
