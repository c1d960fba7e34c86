#include "engine/text/GString.h"

#include "engine/text/Ansi.h"
#include "engine/text/TextAlgorithms.h"
#include "engine/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <sstream>

namespace Tamsel {

namespace {

bool IsWideSpace(char16_t unit) { return std::iswspace(static_cast<wint_t>(unit)) != 0; }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit; }

bool EqualsIgnoringAsciiCase(const WString& text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(word[i]))
            return false;
    return true;
}

WString Decode(const char* bytes, std::size_t length, int encoding)
{
    WString text;
    if (encoding == GString::ENCODING_UTF8)
        text = Utf8::Decode(bytes, length);
    else if (encoding == GString::ENCODING_ANSI)
        Ansi::Decode(bytes, length, text);
    return text;
}

} // namespace

GString::GString() { Ansi::UseUserLocaleOnce(); }

GString::GString(const String& text, int encoding)
{
    Ansi::UseUserLocaleOnce();
    m_text = Decode(text.data(), text.size(), encoding);
}

GString::GString(const char* text, int encoding)
{
    Ansi::UseUserLocaleOnce();
    if (text)
        m_text = Decode(text, std::strlen(text), encoding);
}

GString::GString(const GString& other) : Object(other), m_text(other.m_text) { Ansi::UseUserLocaleOnce(); }

GString::GString(GString&& other) noexcept : m_text(std::move(other.m_text)) {}

GString::GString(const WString& text) : m_text(text) { Ansi::UseUserLocaleOnce(); }

GString::GString(const char16_t* text)
{
    Ansi::UseUserLocaleOnce();
    if (text)
        m_text = text;
}

GString::GString(char16_t unit) : m_text(1, unit) {}

GString::GString(char byte) : m_text(1, static_cast<char16_t>(static_cast<signed char>(byte)))
{
    Ansi::UseUserLocaleOnce();
}

GString::GString(const GStringList& items, const GString& separator)
{
    Ansi::UseUserLocaleOnce();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            m_text += separator.m_text;
        m_text += items[i].m_text;
    }
}

GString::~GString() = default;

void GString::_DropNarrow() { String().swap(m_narrow); }

GString& GString::operator=(const String& text)
{
    _DropNarrow();
    Ansi::Decode(text.data(), text.size(), m_text);
    return *this;
}

GString& GString::operator=(const char* text)
{
    _DropNarrow();
    if (text)
        Ansi::Decode(text, std::strlen(text), m_text);
    return *this;
}

GString& GString::operator=(const WString& text)
{
    _DropNarrow();
    m_text = text;
    return *this;
}

GString& GString::operator=(const char16_t* text)
{
    _DropNarrow();
    if (text)
        m_text = text;
    else
        m_text.clear();
    return *this;
}

GString& GString::operator=(const GString& other)
{
    if (this != &other) {
        _DropNarrow();
        m_text = other.m_text;
    }
    return *this;
}

GString& GString::operator=(GString&& other) noexcept
{
    if (this != &other) {
        _DropNarrow();
        m_text = std::move(other.m_text);
    }
    return *this;
}

GString& GString::operator+=(const GString& other)
{
    _DropNarrow();
    m_text += other.m_text;
    return *this;
}

GString& GString::operator+=(const char16_t* text)
{
    _DropNarrow();
    if (text)
        m_text += text;
    return *this;
}

GString& GString::operator+=(char16_t unit)
{
    _DropNarrow();
    m_text.push_back(unit);
    return *this;
}

GString GString::Left(std::size_t count) const { return GString(m_text.substr(0, count)); }

GString GString::Right(std::size_t count) const
{
    if (count >= m_text.size())
        return *this;
    return GString(m_text.substr(m_text.size() - count));
}

GString GString::SubString(std::size_t position, std::size_t length) const
{
    return GString(m_text.substr(position, length));
}

char16_t GString::CharAt(std::size_t index) const { return index < m_text.size() ? m_text[index] : 0; }

std::size_t GString::ToUpper()
{
    for (auto& unit : m_text)
        if (unit >= u'a' && unit <= u'z')
            unit = unit - u'a' + u'A';
    return m_text.size();
}

std::size_t GString::ToLower()
{
    for (auto& unit : m_text)
        unit = AsciiLower(unit);
    return m_text.size();
}

void GString::Format(const char16_t* format, ...)
{
    constexpr std::size_t kBufferUnits = 1024;
    std::wstring wideFormat;
    for (const char16_t* p = format; p && *p; ++p)
        wideFormat.push_back(static_cast<wchar_t>(*p));

    wchar_t buffer[kBufferUnits];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vswprintf(buffer, kBufferUnits, wideFormat.c_str(), arguments);
    va_end(arguments);
    if (written <= 0 || static_cast<std::size_t>(written) >= kBufferUnits)
        return;
    m_text.assign(buffer, buffer + written);
}

bool GString::Trim()
{
    if (m_text.empty() || (!IsWideSpace(m_text.front()) && !IsWideSpace(m_text.back())))
        return false;
    std::size_t first = 0;
    while (first < m_text.size() && IsWideSpace(m_text[first]))
        ++first;
    std::size_t end = m_text.size();
    while (end > first && IsWideSpace(m_text[end - 1]))
        --end;
    m_text = m_text.substr(first, end - first);
    return true;
}

bool GString::SimplifyWhiteSpace() { return TextAlgorithms::SimplifyWhiteSpace(m_text, IsWideSpace); }

const char* GString::ToANSI()
{
    m_narrow = Ansi::Encode(m_text.data(), m_text.size());
    return m_narrow.c_str();
}

const char* GString::ToUTF8()
{
    m_narrow = Utf8::Encode(m_text.data(), m_text.size());
    return m_narrow.c_str();
}

bool GString::IsNumber() const
{
    enum { kLeading, kAfterSign, kInteger, kAfterPoint, kFraction, kTrailing };
    int state = kLeading;
    bool valid = false;
    for (char16_t unit : m_text) {
        const bool digit = IsDigit(unit);
        const bool sign = unit == u'+' || unit == u'-';
        const bool point = unit == u'.';
        const bool space = IsWideSpace(unit);
        switch (state) {
        case kLeading:
        case kAfterSign:
            if (digit) {
                state = kInteger;
                valid = true;
            } else if (sign && state == kLeading) {
                state = kAfterSign;
            } else if (!space) {
                return false;
            }
            break;
        case kInteger:
            if (point) {
                state = kAfterPoint;
                valid = false;
            } else if (!digit) {
                return false;
            }
            break;
        case kAfterPoint:
            if (!digit)
                return false;
            state = kFraction;
            valid = true;
            break;
        case kFraction:
            if (space)
                state = kTrailing;
            else if (!digit)
                return false;
            break;
        default:
            if (!space)
                return false;
            break;
        }
    }
    return valid;
}

double GString::_NumberValue() const
{
    // IsNumber allows white space around the sign, which from_chars takes no more than a plus
    // sign; unlike strtod, from_chars reads the decimal point the same under every locale.
    std::string compact;
    for (char16_t unit : m_text)
        if (!IsWideSpace(unit) && unit != u'+')
            compact.push_back(static_cast<char>(unit));
    double value = 0;
    const auto [end, error] = std::from_chars(compact.data(), compact.data() + compact.size(), value);
    if (error != std::errc::result_out_of_range)
        return value;
    // Without an exponent only a long run of digits is out of range: too large when a digit before
    // the point is not 0, else too small.
    const bool tooLarge = compact.find_first_of("123456789") < compact.find('.');
    const double magnitude = tooLarge ? HUGE_VAL : 0.0;
    return compact.front() == '-' ? -magnitude : magnitude;
}

bool GString::ToInt(std::int32_t& out) const
{
    if (!IsNumber())
        return false;
    const double value = std::trunc(_NumberValue());
    // Numbers beyond the 32-bit range saturate.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        out = std::numeric_limits<std::int32_t>::max();
    else if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        out = std::numeric_limits<std::int32_t>::min();
    else
        out = static_cast<std::int32_t>(value);
    return true;
}

bool GString::ToFloat(float& out) const
{
    if (!IsNumber())
        return false;
    out = static_cast<float>(_NumberValue());
    return true;
}

bool GString::ToBool(bool& out) const
{
    for (auto word : {u"true", u"1", u"enable"})
        if (EqualsIgnoringAsciiCase(m_text, word)) {
            out = true;
            return true;
        }
    for (auto word : {u"false", u"0", u"disable"})
        if (EqualsIgnoringAsciiCase(m_text, word)) {
            out = false;
            return true;
        }
    return false;
}

bool GString::ToChar(char16_t& out) const
{
    if (m_text.size() == 1) {
        out = m_text[0];
        return true;
    }
    if (m_text.size() == 3 && m_text[0] == u'\'' && m_text[2] == u'\'') {
        out = m_text[1];
        return true;
    }
    return false;
}

bool GString::StartsWith(const GString& other) const
{
    return other.m_text.size() <= m_text.size() && m_text.compare(0, other.m_text.size(), other.m_text) == 0;
}

bool GString::EndsWith(const GString& other) const
{
    return other.m_text.size() <= m_text.size() &&
           m_text.compare(m_text.size() - other.m_text.size(), other.m_text.size(), other.m_text) == 0;
}

bool GString::ParseKeyValue(const GString& key, GString& value) const
{
    GString wrapped(u"(");
    wrapped += *this;
    wrapped += u')';
    GStringList items;
    if (!wrapped.ParseTuple(items, GString(u"="), GString(u"()")) || items.size() != 2 || items[0] != key)
        return false;
    value = items[1];
    return true;
}

bool GString::ParseTuple(GStringList& items, const GString& separators, const GString& brackets) const
{
    if (separators.m_text.empty() || brackets.m_text.size() != 2)
        return false;
    const char16_t open = brackets.m_text[0];
    const char16_t close = brackets.m_text[1];
    auto isSeparator = [&](char16_t unit) { return separators.m_text.find(unit) != WString::npos; };

    enum { kBeforeList, kBetweenItems, kInItem, kAfterNested, kAfterList };
    int state = kBeforeList;
    int depth = 0;
    std::size_t itemStart = 0;
    bool closedByOwnBracket = false;
    bool result = false;

    auto addItem = [&](std::size_t end) {
        GString item(m_text.substr(itemStart, end - itemStart));
        item.Trim();
        items.push_back(std::move(item));
    };

    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const char16_t unit = m_text[i];
        switch (state) {
        case kBeforeList:
            if (unit == open)
                state = kBetweenItems;
            break;
        case kBetweenItems:
            if (IsWideSpace(unit) || isSeparator(unit))
                break;
            if (unit == close)
                return false;
            itemStart = i;
            closedByOwnBracket = false;
            depth = unit == open ? 1 : 0;
            state = kInItem;
            break;
        case kInItem:
            if (unit == open) {
                ++depth;
                break;
            }
            if (unit == close && depth > 0) {
                if (--depth > 0)
                    break;
                closedByOwnBracket = true;
            }
            if (depth > 0)
                break;
            if (closedByOwnBracket) {
                addItem(i + 1);
                state = kAfterNested;
            } else if (isSeparator(unit)) {
                addItem(i);
                state = kBetweenItems;
            } else if (unit == close) {
                addItem(i);
                result = true;
                state = kAfterList;
            }
            break;
        case kAfterNested:
            if (unit == open) {
                ++depth;
                break;
            }
            if (depth > 0) {
                if (unit == close)
                    --depth;
                break;
            }
            if (isSeparator(unit)) {
                state = kBetweenItems;
            } else if (unit == close) {
                result = true;
                state = kAfterList;
            } else {
                return false;
            }
            break;
        default:
            if (!IsWideSpace(unit))
                return false;
            break;
        }
    }
    return result;
}

bool GString::SplitPath(GString& directory, GString& name, GString& extension) const
{
    std::size_t separator = m_text.rfind(u'/');
    if (separator == WString::npos)
        separator = m_text.rfind(u'\\');
    if (separator == WString::npos || separator + 1 == m_text.size())
        return false;
    directory = separator == 0 ? GString() : GString(m_text.substr(0, separator + 1));
    const WString rest = m_text.substr(separator + 1);
    const std::size_t point = rest.rfind(u'.');
    if (point == WString::npos) {
        name = GString(rest);
        extension = GString();
    } else {
        name = GString(rest.substr(0, point));
        extension = GString(rest.substr(point + 1));
    }
    return true;
}

GStringList GString::Split(const GString& delimiters, bool keepEmpty) const
{
    GStringList items;
    TextAlgorithms::Split(m_text, delimiters.m_text, false, keepEmpty, [&](std::size_t position, std::size_t length) {
        items.emplace_back(m_text.substr(position, length));
    });
    return items;
}

GStringList GString::SplitByString(const GString& delimiter, bool keepEmpty) const
{
    GStringList items;
    TextAlgorithms::Split(m_text, delimiter.m_text, true, keepEmpty, [&](std::size_t position, std::size_t length) {
        items.emplace_back(m_text.substr(position, length));
    });
    return items;
}

template <class T>
bool GString::_ParseNumbers(std::size_t count, Vector<T>& out) const
{
    out.clear();
    GStringList items;
    if (!ParseTuple(items, GString(u",;"), GString(u"()")) || items.size() != count)
        return false;
    for (auto& item : items) {
        // Read the way a formatted input stream reads a number: what cannot be read is 0, what is
        // out of range saturates, and the item still counts.
        std::istringstream stream(item.ToUTF8());
        T value{};
        stream >> value;
        out.push_back(value);
    }
    return true;
}

bool GString::ParseInt3(Vector<std::int32_t>& out) const { return _ParseNumbers(3, out); }
bool GString::ParseFloat2(Vector<float>& out) const { return _ParseNumbers(2, out); }
bool GString::ParseFloat3(Vector<float>& out) const { return _ParseNumbers(3, out); }
bool GString::ParseFloat4(Vector<float>& out) const { return _ParseNumbers(4, out); }

bool GString::ToInt3(std::int32_t& a, std::int32_t& b, std::int32_t& c) const
{
    Vector<std::int32_t> values;
    if (!ParseInt3(values))
        return false;
    a = values[0], b = values[1], c = values[2];
    return true;
}

bool GString::ToFloat2(float& a, float& b) const
{
    Vector<float> values;
    if (!ParseFloat2(values))
        return false;
    a = values[0], b = values[1];
    return true;
}

bool GString::ToFloat3(float& a, float& b, float& c) const
{
    Vector<float> values;
    if (!ParseFloat3(values))
        return false;
    a = values[0], b = values[1], c = values[2];
    return true;
}

bool GString::ToFloat4(float& a, float& b, float& c, float& d) const
{
    Vector<float> values;
    if (!ParseFloat4(values))
        return false;
    a = values[0], b = values[1], c = values[2], d = values[3];
    return true;
}

GString operator+(const GString& left, const GString& right)
{
    GString sum(left);
    sum += right;
    return sum;
}

GString operator+(const GString& left, const char16_t* right)
{
    GString sum(left);
    sum += right;
    return sum;
}

bool operator==(const GString& left, const GString& right) { return left.GetWString() == right.GetWString(); }

bool operator==(const GString& left, const char16_t* right)
{
    return right && left.GetWString() == right;
}

std::strong_ordering operator<=>(const GString& left, const GString& right)
{
    return left.GetWString().compare(right.GetWString()) <=> 0;
}

std::strong_ordering operator<=>(const GString& left, const char16_t* right)
{
    return left.GetWString().compare(right ? right : u"") <=> 0;
}

std::ostream& operator<<(std::ostream& stream, const GString& text)
{
    const String utf8 = Utf8::Encode(text.GetWString().data(), text.GetWString().size());
    return stream.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
}

std::wostream& operator<<(std::wostream& stream, const GString& text)
{
    for (char16_t unit : text.GetWString())
        stream.put(static_cast<wchar_t>(unit));
    return stream;
}

} // namespace Tamsel
