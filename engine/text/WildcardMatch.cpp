#include "engine/text/StringUtil.h"

#include <cctype>

namespace Tamsel::StringUtil {

namespace {

class Matcher {
public:
    Matcher(const char* pattern, std::size_t length, bool ignoreCase)
        : m_pattern(pattern), m_length(length), m_ignoreCase(ignoreCase)
    {
    }

    // Matches the one-character element at `position` against `c`; on success `next` is the
    // position after the element. Never reads past the pattern's length.
    bool MatchElement(std::size_t position, char c, std::size_t& next) const
    {
        const char element = m_pattern[position];
        if (element == '?') {
            next = position + 1;
            return true;
        }
        if (element == '[')
            return _MatchSet(position + 1, c, next);
        if (element == '\\' && position + 1 < m_length) {
            next = position + 2;
            return _Fold(m_pattern[position + 1]) == _Fold(c);
        }
        next = position + 1;
        return _Fold(element) == _Fold(c);
    }

private:
    int _Fold(char c) const
    {
        const auto byte = static_cast<unsigned char>(c);
        return m_ignoreCase ? std::tolower(byte) : byte;
    }

    bool _MatchSet(std::size_t position, char c, std::size_t& next) const
    {
        bool negate = false;
        if (position < m_length && m_pattern[position] == '^') {
            negate = true;
            ++position;
        }
        bool matched = false;
        while (position < m_length && m_pattern[position] != ']') {
            const char member = m_pattern[position];
            if (member == '\\' && position + 1 < m_length) {
                matched = matched || m_pattern[position + 1] == c;
                position += 2;
            } else if (position + 2 < m_length && m_pattern[position + 1] == '-') {
                int low = _Fold(member);
                int high = _Fold(m_pattern[position + 2]);
                if (low > high)
                    std::swap(low, high);
                const int folded = _Fold(c);
                matched = matched || (folded >= low && folded <= high);
                position += 3;
            } else {
                matched = matched || _Fold(member) == _Fold(c);
                ++position;
            }
        }
        next = position < m_length ? position + 1 : position;
        return matched != negate;
    }

    const char* m_pattern;
    std::size_t m_length;
    bool m_ignoreCase;
};

} // namespace

bool WildcardMatch(const String& pattern, const String& text, bool ignoreCase)
{
    return WildcardMatch(pattern.data(), pattern.size(), text.data(), text.size(), ignoreCase);
}

bool WildcardMatch(const char* pattern, std::size_t patternLength, const char* text, std::size_t textLength,
                   bool ignoreCase)
{
    // Every element other than a star matches exactly one character, so backtracking to the
    // latest star alone finds every match that trying each star position would.
    const Matcher matcher(pattern, patternLength, ignoreCase);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t afterStar = kNone;
    std::size_t starText = 0;
    while (t < textLength) {
        if (p < patternLength && pattern[p] == '*') {
            while (p < patternLength && pattern[p] == '*')
                ++p;
            if (p == patternLength)
                return true;
            afterStar = p;
            starText = t;
            continue;
        }
        std::size_t next = 0;
        if (p < patternLength && matcher.MatchElement(p, text[t], next)) {
            p = next;
            ++t;
            continue;
        }
        if (afterStar == kNone)
            return false;
        p = afterStar;
        t = ++starText;
    }
    while (p < patternLength && pattern[p] == '*')
        ++p;
    return p == patternLength;
}

} // namespace Tamsel::StringUtil
