// WildcardMatch on any pattern and text. Ignoring case must give what matching the lower-cased
// pattern and text gives (the process runs in a UTF-8 locale whose case folding is ASCII only),
// for patterns without a backslash: an escaped member of a set is compared exactly by design.
//
// Input: from the back, whether case is ignored (1 byte); from the front, the pattern (ended by a
// backslash and another character; two backslashes stand for one), then the text.

#include "support/FuzzSupport.h"

#include "engine/text/StringUtil.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<char> AsciiLower(std::vector<char> text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool Match(const std::vector<char>& pattern, const std::vector<char>& text, bool ignoreCase)
{
    return Tamsel::StringUtil::WildcardMatch(pattern.data(), pattern.size(), text.data(), text.size(), ignoreCase);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool ignoreCase = input.ConsumeBool();
    // Each in a block of its own exact size, so that reading one byte too far is caught.
    const std::string patternText = input.ConsumeRandomLengthString(size);
    const std::vector<char> pattern(patternText.begin(), patternText.end());
    const std::vector<char> text = input.ConsumeRemainingBytes<char>();

    const bool matched = Match(pattern, text, ignoreCase);
    const bool escapes = std::find(pattern.begin(), pattern.end(), '\\') != pattern.end();
    if (ignoreCase && !escapes && matched != Match(AsciiLower(pattern), AsciiLower(text), false))
        Fuzz::Fail("ignoring case differs from matching the lower-cased pattern and text");
    return 0;
}
