#pragma once

#include <cstddef>
#include <cstdint>

namespace Tamsel::Crash {

// Writes every byte, going on after partial writes and interruptions. Signal-safe.
bool WriteAll(int fd, const char* data, std::size_t size);
// Copies a NUL-terminated text into a buffer of the given capacity, cut to fit and always
// terminated; answers the length copied. Signal-safe.
std::size_t CopyText(char* destination, std::size_t capacity, const char* source);

// Text composed in a buffer of its own, without allocation or locks, so that a signal handler
// can format with it. What does not fit is cut off.
template <std::size_t Capacity>
class FixedText {
public:
    FixedText& Add(const char* text)
    {
        while (text && *text)
            _Put(*text++);
        return *this;
    }
    FixedText& Add(const char* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            _Put(text[i]);
        return *this;
    }
    FixedText& Add(char c)
    {
        _Put(c);
        return *this;
    }
    // Upper-case hexadecimal with at least the given number of digits.
    FixedText& Hex(std::uint64_t value, int digits)
    {
        char reversed[16];
        int count = 0;
        do {
            reversed[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0 && count < 16);
        for (int i = count; i < digits; ++i)
            _Put('0');
        while (count > 0)
            _Put(reversed[--count]);
        return *this;
    }
    // Decimal with at least the given number of digits (zero-padded).
    FixedText& Dec(std::int64_t value, int digits = 1)
    {
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if (value < 0) {
            _Put('-');
            magnitude = 0 - magnitude;
        }
        char reversed[20];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        for (int i = count; i < digits; ++i)
            _Put('0');
        while (count > 0)
            _Put(reversed[--count]);
        return *this;
    }

    const char* Data() const { return m_text; }
    std::size_t Size() const { return m_size; }
    void Clear()
    {
        m_size = 0;
        m_text[0] = '\0';
    }
    bool WriteTo(int fd) const { return WriteAll(fd, m_text, m_size); }

private:
    void _Put(char c)
    {
        if (m_size + 1 < Capacity) {
            m_text[m_size++] = c;
            m_text[m_size] = '\0';
        }
    }

    char m_text[Capacity] = {};
    std::size_t m_size = 0;
};

// One write of the report; longer lines are cut.
using ReportLine = FixedText<1024>;

} // namespace Tamsel::Crash
