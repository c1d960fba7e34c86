#include "engine/app/ArgumentParser.h"

namespace Tamsel {

bool ArgumentParser::IsOption(const String& word)
{
    return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::int32_t ArgumentParser::Parse(int argc, const char* const* argv)
{
    m_options.clear();
    Vector<String>* current = nullptr;
    for (int i = 1; i < argc; ++i) {
        const String word = argv[i] ? argv[i] : "";
        if (!IsOption(word)) {
            if (current)
                current->push_back(word);
            continue;
        }
        current = &m_options[word];
        current->clear();
        if (i + 1 < argc && argv[i + 1] && !IsOption(argv[i + 1]))
            current->push_back(argv[++i]);
        else
            current->push_back(String());
    }
    return static_cast<std::int32_t>(m_options.size());
}

bool ArgumentParser::HasOption(const String& option) const
{
    return m_options.count(option) != 0;
}

String ArgumentParser::GetOption(const String& option, std::int32_t index) const
{
    const auto found = m_options.find(option);
    if (found == m_options.end() || index < 0 || static_cast<std::size_t>(index) >= found->second.size())
        return String();
    return found->second[static_cast<std::size_t>(index)];
}

String ArgumentParser::GetOptionOr(const String& option, const String& defaultText, std::int32_t index) const
{
    String value = GetOption(option, index);
    return value.empty() ? defaultText : value;
}

std::int32_t ArgumentParser::GetOptionCount(const String& option) const
{
    const auto found = m_options.find(option);
    return found == m_options.end() ? -1 : static_cast<std::int32_t>(found->second.size());
}

} // namespace Tamsel
