#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <array>
#include <cstdint>

namespace Network {

// The filter of client addresses of a server service. The list syntax: entries separated by ';'
// or blanks, each a dotted address ("10.0.0.1", matched as text) or a range of two addresses
// joined by '-' ("192.168.1.1-192.168.1.20", both ends included). An empty validator admits
// everybody; one whose list failed to parse admits nobody.
class IPV4Validator : public Tamsel::Object {
public:
    using Octets = std::array<std::uint8_t, 4>;

    struct SAddressRange {
        Octets from{};
        Octets to{};
    };

    // Adds the entries of a list to what the validator holds. False for an empty list or at the
    // first bad entry; the validator then refuses every address.
    bool FromString(const Tamsel::String& list);
    bool IsValid(const Tamsel::String& address) const;
    Tamsel::String ToString() const;

    // A dotted quad as the C runtime's atoi reads each part: four parts, each at most 255.
    static bool StringToIP(const Tamsel::String& text, Octets& octets);
    // Two dotted quads joined by '-', the first not above the second.
    static bool StringToRange(const Tamsel::String& text, SAddressRange& range);
    static bool IsDottedQuad(const Tamsel::String& text);
    // Whether the address lies between the range's ends, comparing whole addresses.
    static bool InRange(const Tamsel::String& address, const SAddressRange& range);

    bool AddAddress(const Tamsel::String& text);
    bool AddRange(const Tamsel::String& text);

private:
    Tamsel::Set<Tamsel::String> m_addresses;
    Tamsel::Vector<SAddressRange> m_ranges;
    bool m_refuseAll = false;
};

} // namespace Network
