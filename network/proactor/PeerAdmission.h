#pragma once

#include "engine/core/STLAllocator.h"

namespace Network {

class ServiceInfo;

// What a listening service checks before a new peer becomes a session. Each check writes an
// Error line saying why it refuses; a missing service refuses nothing.
//
// The service's client list admits the peer's dotted address (an empty list admits everybody:
// configured servers rely on that).
bool IsPeerAddressAdmitted(ServiceInfo* service, const Tamsel::String& dottedAddress);
// The service has room for one more live session; the refusal is logged with the text given.
bool HasRoomForPeer(ServiceInfo* service, const char* refusalText);

} // namespace Network
