// The URL and header-block readers of the HTTP code: ParseUrl, ParseHeader and UrlDecode on any
// text. Every field ParseUrl reports lies inside the URL, and decoding undoes encoding.
//
// Input: the text, all of it.

#include "support/FuzzSupport.h"

#include "network/http/HttpParser.h"

using Tamsel::HttpParser;
using Tamsel::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);

    HttpParser::UrlFields fields;
    if (HttpParser::ParseUrl(text, fields))
        for (const auto& [field, value] : fields)
            if (text.find(value) == String::npos)
                Fuzz::Fail("a URL field is not part of the URL");

    HttpParser::ParseHeader(text);

    const String plain = HttpParser::UrlDecode(text, false);
    HttpParser::UrlDecode(text, true);
    if (HttpParser::UrlDecode(HttpParser::UrlEncode(plain), false) != plain)
        Fuzz::Fail("URL decoding does not undo encoding");
    return 0;
}
