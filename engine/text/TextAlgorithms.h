#pragma once

#include <cstddef>

// Algorithms that the wide text object and the narrow string helpers share, written once over
// any standard string type.
namespace Tamsel::TextAlgorithms {

// Cuts `text` at every character of `delimiters` (byWholeString false) or at every occurrence
// of the whole `delimiters` string (byWholeString true) and calls add(position, length) for each
// item in order. Empty items, a trailing one included, are reported only with keepEmpty.
template <class Str, class Add>
void Split(const Str& text, const Str& delimiters, bool byWholeString, bool keepEmpty, Add add)
{
    if (text.empty())
        return;
    if (delimiters.empty()) {
        add(std::size_t{0}, text.size());
        return;
    }
    const std::size_t step = byWholeString ? delimiters.size() : 1;
    std::size_t position = 0;
    for (;;) {
        const std::size_t found =
            byWholeString ? text.find(delimiters, position) : text.find_first_of(delimiters, position);
        if (found == Str::npos)
            break;
        if (keepEmpty || found > position)
            add(position, found - position);
        position = found + step;
    }
    if (position < text.size())
        add(position, text.size() - position);
    else if (keepEmpty)
        add(position, std::size_t{0});
}

// Drops leading and trailing white space and turns every inner run into one blank. The text is
// replaced only when its length changes, so a lone tab between two words stays a tab.
template <class Str, class IsSpace>
bool SimplifyWhiteSpace(Str& text, IsSpace isSpace)
{
    if (text.empty())
        return false;
    Str simplified;
    simplified.reserve(text.size());
    bool blankPending = false;
    for (auto c : text) {
        if (isSpace(c)) {
            blankPending = !simplified.empty();
            continue;
        }
        if (blankPending)
            simplified.push_back(' ');
        blankPending = false;
        simplified.push_back(c);
    }
    if (simplified.size() == text.size())
        return false;
    text.swap(simplified);
    return true;
}

} // namespace Tamsel::TextAlgorithms
