#pragma once

#include <string>
#include <string_view>

namespace Tamsel {

// Bytes from outside (a file's magic, a file name from the registry) made fit for a log line: a
// byte that would be a control character, a backslash or part of no well-formed UTF-8 character
// becomes \xNN, so that the log stays text whatever the bytes were; so does each byte of an invisible
// character that changes how the line shows (a format character such as the right-to-left override
// U+202E, the line and paragraph separators). Printable ASCII and the other well-formed UTF-8
// characters from U+00A0 on (a Chinese file name) stay as they are.
std::string PrintableBytes(std::string_view bytes);

} // namespace Tamsel
