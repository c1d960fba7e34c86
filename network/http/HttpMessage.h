#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"

#include <cstdint>

namespace Network {

// An HTTP/1.x request as sent or as parsed. Headers are the header lines without the first line,
// separated by CR LF; a parsed request's Url is percent-decoded and its Body is set exactly when
// the request is complete.
struct SHttpRequest : public Tamsel::Object {
    bool AddStandardHeaders = false;
    Tamsel::String Method;
    Tamsel::String Url;
    Tamsel::String Version;
    Tamsel::String Headers;
    Tamsel::PacketPtr Body;

    // First line, header lines and the blank line that ends the head.
    Tamsel::String HeadToString() const;
    // The head, then the body's unread bytes exactly as they are.
    Tamsel::String ToString() const;
};

struct SHttpResponse : public Tamsel::Object {
    bool AddStandardHeaders = false;
    Tamsel::String Version;
    std::int32_t StatusCode = 200;
    Tamsel::String Reason;
    Tamsel::String Headers;
    Tamsel::PacketPtr Body;

    Tamsel::String HeadToString() const;
    Tamsel::String ToString() const;
};

} // namespace Network
