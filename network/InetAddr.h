#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Network {

// Fills an IPv4 socket address: family AF_INET, the port in network byte order, and the address
// of the host: 0.0.0.0 for no host or an empty one, the dotted quad itself, or the first IPv4
// address the resolver gives for a name. False, after an Error line, when the host cannot be
// resolved; the address is then the unusable 255.255.255.255, never a silent 0.0.0.0.
bool __constructAddr4(std::uint16_t port, const char* host, sockaddr_in& address);

// One IPv4 socket address (sockaddr_in, network byte order inside).
class InetAddr : public Tamsel::Object {
public:
    // 0.0.0.0 port 0, made before main() and never changed.
    static const InetAddr AnyAddr;

    // Every byte zero (family included) until Set or an assignment fills it.
    InetAddr() = default;
    InetAddr(const Tamsel::String& host, std::uint16_t port);
    InetAddr(const char* host, std::uint16_t port);
    InetAddr(const InetAddr& other) = default;
    InetAddr& operator=(const InetAddr& other) = default;
    InetAddr& operator=(const sockaddr_in& raw);

    // Resolves the host as __constructAddr4 does; false when it cannot be resolved.
    bool Set(const Tamsel::String& host, std::uint16_t port);
    // False after a construction or Set whose host could not be resolved.
    bool IsValid() const { return m_valid; }

    bool Set(const char* host, std::uint16_t port);
    sa_family_t GetFamily() const { return m_address.sin_family; }
    std::uint16_t GetPort() const { return ntohs(m_address.sin_port); }
    Tamsel::String GetHostAddr() const;
    const sockaddr* GetAddr() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    sockaddr* GetAddr() { return reinterpret_cast<sockaddr*>(&m_address); }
    const sockaddr_in& GetRaw() const { return m_address; }
    static constexpr socklen_t GetAddrSize() { return sizeof(sockaddr_in); }

    bool IsAny() const;

private:
    sockaddr_in m_address{};
    bool m_valid = true;
};

} // namespace Network
