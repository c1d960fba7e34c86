#include "network/IPV4Validator.h"

#include "engine/text/StringUtil.h"

#include <cctype>

namespace Network {

namespace {

// atoi's reading of a number (white space, an optional sign, digits up to the first other
// character; none reads as 0), saturated instead of overflowing.
long long ReadLikeAtoi(const Tamsel::String& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value < 1000000)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::uint32_t ToNumber(const IPV4Validator::Octets& octets)
{
    return (std::uint32_t{octets[0]} << 24) | (std::uint32_t{octets[1]} << 16) | (std::uint32_t{octets[2]} << 8)
        | octets[3];
}

void AppendDotted(Tamsel::String& text, const IPV4Validator::Octets& octets)
{
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i)
            text += '.';
        text += std::to_string(octets[i]).c_str();
    }
}

} // namespace

bool IPV4Validator::StringToIP(const Tamsel::String& text, Octets& octets)
{
    const auto parts = Tamsel::StringUtil::Split(text, ".", true);
    if (parts.size() != 4)
        return false;
    Octets read{};
    for (std::size_t i = 0; i < 4; ++i) {
        const long long value = ReadLikeAtoi(parts[i]);
        if (value < 0 || value > 255)
            return false;
        read[i] = static_cast<std::uint8_t>(value);
    }
    octets = read;
    return true;
}

bool IPV4Validator::IsDottedQuad(const Tamsel::String& text)
{
    Octets ignored;
    return StringToIP(text, ignored);
}

bool IPV4Validator::StringToRange(const Tamsel::String& text, SAddressRange& range)
{
    const auto ends = Tamsel::StringUtil::Split(text, "-", true);
    SAddressRange read;
    if (ends.size() != 2 || !StringToIP(ends[0], read.from) || !StringToIP(ends[1], read.to))
        return false;
    if (ToNumber(read.from) > ToNumber(read.to))
        return false;
    range = read;
    return true;
}

bool IPV4Validator::InRange(const Tamsel::String& address, const SAddressRange& range)
{
    Octets octets;
    if (!StringToIP(address, octets))
        return false;
    const std::uint32_t value = ToNumber(octets);
    return ToNumber(range.from) <= value && value <= ToNumber(range.to);
}

bool IPV4Validator::AddAddress(const Tamsel::String& text)
{
    if (!IsDottedQuad(text))
        return false;
    m_addresses.insert(text);
    return true;
}

bool IPV4Validator::AddRange(const Tamsel::String& text)
{
    SAddressRange range;
    if (!StringToRange(text, range))
        return false;
    m_ranges.push_back(range);
    return true;
}

bool IPV4Validator::FromString(const Tamsel::String& list)
{
    const auto items = Tamsel::StringUtil::Split(list, "; ", true);
    bool accepted = !items.empty();
    for (const auto& item : items) {
        if (!accepted)
            break;
        if (item.empty())
            continue;
        accepted = item.find('-') != Tamsel::String::npos ? AddRange(item) : AddAddress(item);
    }
    // A filter that could not be read must not fall back to admitting everybody.
    if (!accepted)
        m_refuseAll = true;
    return accepted;
}

bool IPV4Validator::IsValid(const Tamsel::String& address) const
{
    if (m_refuseAll)
        return false;
    if (m_addresses.empty() && m_ranges.empty())
        return true;
    if (m_addresses.count(address))
        return true;
    for (const auto& range : m_ranges) {
        if (InRange(address, range))
            return true;
    }
    return false;
}

Tamsel::String IPV4Validator::ToString() const
{
    Tamsel::String text;
    for (const auto& address : m_addresses) {
        if (!text.empty())
            text += ';';
        text += address;
    }
    for (const auto& range : m_ranges) {
        if (!text.empty())
            text += ';';
        AppendDotted(text, range.from);
        text += '-';
        AppendDotted(text, range.to);
    }
    return text;
}

} // namespace Network
