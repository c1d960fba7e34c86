#include "network/http/HttpService.h"

#include "network/NetworkLog.h"

namespace Network {

bool IsServiceProtocolSupported(ProtocolType protocol, const Tamsel::String& serviceName)
{
    if (protocol != eProtocolHTTPS)
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Service " << serviceName
                                               << " is configured as HTTPS, which is not supported: there is no TLS "
                                                  "layer. Configure it as HTTP or use an encrypted TCPS service.");
    return false;
}

} // namespace Network
