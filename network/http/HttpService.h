#pragma once

#include "engine/core/STLAllocator.h"
#include "network/ProtocolType.h"

namespace Network {

// Whether an engine may start a service of this protocol. There is no TLS layer, so a service
// configured as "HTTPS" would carry its traffic in the clear under a name that promises
// encryption: it is refused with an Error line naming the service.
bool IsServiceProtocolSupported(ProtocolType protocol, const Tamsel::String& serviceName);

} // namespace Network
