#include "network/InetAddr.h"

#include "network/NetworkLog.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>

namespace Network {

const InetAddr InetAddr::AnyAddr(nullptr, 0);

bool __constructAddr4(std::uint16_t port, const char* host, sockaddr_in& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!host || !*host) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (::inet_pton(AF_INET, host, &address.sin_addr) == 1)
        return true;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    bool resolved = false;
    if (::getaddrinfo(host, nullptr, &hints, &answer) == 0) {
        for (const addrinfo* entry = answer; entry && !resolved; entry = entry->ai_next) {
            if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
                address.sin_addr = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
                resolved = true;
            }
        }
        ::freeaddrinfo(answer);
    }
    if (!resolved) {
        address.sin_addr.s_addr = htonl(INADDR_NONE);
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "__constructAddr4: address is not valid: " << host);
    }
    return resolved;
}

InetAddr::InetAddr(const Tamsel::String& host, std::uint16_t port)
{
    Set(host, port);
}

InetAddr::InetAddr(const char* host, std::uint16_t port)
{
    Set(host, port);
}

InetAddr& InetAddr::operator=(const sockaddr_in& raw)
{
    std::memset(&m_address, 0, sizeof(m_address));
    m_address.sin_family = raw.sin_family;
    m_address.sin_port = raw.sin_port;
    m_address.sin_addr = raw.sin_addr;
    m_valid = true;
    return *this;
}

bool InetAddr::Set(const Tamsel::String& host, std::uint16_t port)
{
    return Set(host.c_str(), port);
}

bool InetAddr::Set(const char* host, std::uint16_t port)
{
    m_valid = __constructAddr4(port, host, m_address);
    return m_valid;
}

Tamsel::String InetAddr::GetHostAddr() const
{
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &m_address.sin_addr, text, sizeof(text)))
        return Tamsel::String();
    return Tamsel::String(text);
}

bool InetAddr::IsAny() const
{
    return std::memcmp(&m_address, &AnyAddr.m_address, sizeof(m_address)) == 0;
}

} // namespace Network
