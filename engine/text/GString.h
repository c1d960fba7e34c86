#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <compare>
#include <cstdint>
#include <ostream>

namespace Tamsel {

class GString;
using GStringList = Vector<GString>;

// Wide (UTF-16) text that converts from and to narrow text in UTF-8 or the locale's ANSI
// encoding, and parses its content as numbers, booleans, key-value pairs, bracketed lists and
// file paths.
class GString : public Object {
public:
    enum Encoding { ENCODING_UTF8 = 1, ENCODING_ANSI = 2 };

    GString();
    // Any encoding other than ENCODING_UTF8 and ENCODING_ANSI gives the empty text, and so does
    // ANSI text that is not valid in the locale.
    GString(const String& text, int encoding);
    GString(const char* text, int encoding);
    GString(const GString& other);
    GString(GString&& other) noexcept;
    GString(const WString& text);
    GString(const char16_t* text);
    explicit GString(char16_t unit);
    // The byte is taken as signed and widened: 0x80 to 0xFF become 0xFF80 to 0xFFFF.
    explicit GString(char byte);
    GString(const GStringList& items, const GString& separator);
    ~GString() override;

    // Narrow assignment is ANSI; invalid text leaves the content unchanged.
    GString& operator=(const String& text);
    GString& operator=(const char* text);
    GString& operator=(const WString& text);
    GString& operator=(const char16_t* text);
    GString& operator=(const GString& other);
    GString& operator=(GString&& other) noexcept;
    GString& operator+=(const GString& other);
    GString& operator+=(const char16_t* text);
    GString& operator+=(char16_t unit);

    GString Left(std::size_t count) const;
    GString Right(std::size_t count) const;
    // Throws std::out_of_range for a position beyond the end.
    GString SubString(std::size_t position, std::size_t length) const;
    // 0 at or beyond the end.
    char16_t CharAt(std::size_t index) const;
    WString& GetWString() { return m_text; }
    const WString& GetWString() const { return m_text; }
    std::size_t Length() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

    // ASCII letters only; return the length.
    std::size_t ToUpper();
    std::size_t ToLower();
    // C library wide printf rules (%ls for wide strings, %s for narrow ones). The text is replaced
    // only by a non-empty result of at most 1023 characters.
    void Format(const char16_t* format, ...);
    bool Trim();
    bool SimplifyWhiteSpace();
    // Fills the lowest-numbered placeholder "%0" to "%15" that occurs, its first occurrence only,
    // with the argument (narrow text read as ANSI, or the number in decimal); false, unchanged,
    // when none occurs. Successive calls fill %1, %2 ... in the order of their numbers. The search
    // is for the text itself, so without a %1 the "%1" of a "%10" is filled, leaving its 0 behind.
    bool Arg(const String& text);
    bool Arg(std::uint16_t number);

    // The narrow forms live in the object until the next narrow request, assignment, append or
    // destruction. Each request converts the current text again.
    const char* ToANSI();
    const char* ToUTF8();

    bool IsNumber() const;
    bool ToInt(std::int32_t& out) const;
    bool ToFloat(float& out) const;
    bool ToBool(bool& out) const;
    bool ToChar(char16_t& out) const;
    bool StartsWith(const GString& other) const;
    bool EndsWith(const GString& other) const;
    bool ParseKeyValue(const GString& key, GString& value) const;
    // Appends the items it finds, also when it fails.
    bool ParseTuple(GStringList& items, const GString& separators, const GString& brackets) const;
    bool SplitPath(GString& directory, GString& name, GString& extension) const;
    GStringList Split(const GString& delimiters, bool keepEmpty) const;
    GStringList SplitByString(const GString& delimiter, bool keepEmpty) const;

    // Lists of the form (a,b,c); the output is cleared first and left empty on failure.
    bool ParseInt3(Vector<std::int32_t>& out) const;
    bool ParseFloat2(Vector<float>& out) const;
    bool ParseFloat3(Vector<float>& out) const;
    bool ParseFloat4(Vector<float>& out) const;
    bool ToInt3(std::int32_t& a, std::int32_t& b, std::int32_t& c) const;
    bool ToFloat2(float& a, float& b) const;
    bool ToFloat3(float& a, float& b, float& c) const;
    bool ToFloat4(float& a, float& b, float& c, float& d) const;

private:
    bool _FillLowestPlaceholder(const WString& argument);
    template <class T>
    bool _ParseNumbers(std::size_t count, Vector<T>& out) const;
    void _DropNarrow();
    // Parses the number that IsNumber accepted.
    double _NumberValue() const;

    WString m_text;
    String m_narrow;
};

GString operator+(const GString& left, const GString& right);
GString operator+(const GString& left, const char16_t* right);

bool operator==(const GString& left, const GString& right);
bool operator==(const GString& left, const char16_t* right);
std::strong_ordering operator<=>(const GString& left, const GString& right);
std::strong_ordering operator<=>(const GString& left, const char16_t* right);

std::ostream& operator<<(std::ostream& stream, const GString& text);
std::wostream& operator<<(std::wostream& stream, const GString& text);

} // namespace Tamsel
