#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "network/ProtocolType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Network {

class ServiceInfo;

// The two kinds of link an engine opens for a service: streams (TCP, TCPS, TCPRaw, HTTP, HTTPS)
// and datagrams (UDP, RUDP).
enum class EServiceFamily { eStream, eDatagram };

bool IsOfFamily(ProtocolType protocol, EServiceFamily family);

// The services an engine keeps, by name, each with its session-key material. The table owns the
// records: they live as long as it does, which an engine makes longer than any of its sessions.
// Calls may come from any thread.
class ServiceTable {
public:
    ServiceTable() = default;
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // Takes the record: -1 (the record dropped) when its name is taken or its key cannot be made.
    // adjust, when given, sees the record under the table's lock before it is entered.
    std::int32_t Add(std::unique_ptr<ServiceInfo> service, const std::function<void(ServiceInfo&)>& adjust = {});
    // The record, or null after Error "NOT exist " and the name.
    ServiceInfo* Find(const Tamsel::String& name);
    // The record a listener or connect may open: it exists, is of the family and its protocol is
    // served; else null after the Error lines.
    ServiceInfo* FindToOpen(const Tamsel::String& name, EServiceFamily family);
    // Drops every record, after the Info line that counts them.
    void Clear();

private:
    Tamsel::ThreadMutex _lock;
    std::map<Tamsel::String, std::unique_ptr<ServiceInfo>> _services;
};

} // namespace Network
