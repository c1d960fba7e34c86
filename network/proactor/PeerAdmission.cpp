#include "network/proactor/PeerAdmission.h"

#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"

namespace Network {

bool IsPeerAddressAdmitted(ServiceInfo* service, const Tamsel::String& dottedAddress)
{
    if (!service || service->IsValidClient(dottedAddress))
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Address(" << dottedAddress << ") is not in the valid range ");
    return false;
}

bool HasRoomForPeer(ServiceInfo* service, const char* refusalText)
{
    if (!service || !service->IsConnectionsExceeded())
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, refusalText);
    return false;
}

} // namespace Network
