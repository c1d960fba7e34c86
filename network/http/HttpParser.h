#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// URL splitting, header-block splitting and percent coding for the HTTP messages.
class HttpParser {
public:
    // The URL fields of http-parser by number: 0 schema, 1 host, 2 port, 3 path, 4 query,
    // 5 fragment, 6 user information.
    using UrlFields = Map<std::int32_t, String>;
    using HeaderMap = Map<String, String>;

    // False, with the map as it was, when the URL cannot be parsed; else the map holds exactly
    // the fields found.
    static bool ParseUrl(const String& url, UrlFields& fields);
    // "Name: value" lines separated by CR LF; the value is everything after the first ": ", and a
    // later line with the same name wins. Other lines are logged and skipped.
    static HeaderMap ParseHeader(const String& block);
    // Letters, digits and "._-$,;~()" stay; every other byte becomes "%xx" (lower case).
    static String UrlEncode(const String& text);
    // "%xx" (either case) becomes its byte; a '%' without two hex digits stays; '+' becomes a
    // blank only when asked.
    static String UrlDecode(const String& text, bool plusAsBlank);
};

} // namespace Tamsel
