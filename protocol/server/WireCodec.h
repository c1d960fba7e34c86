#pragma once

#include "engine/core/Exception.h"
#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "protocol/server/RecordFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// How every value of the server protocol is laid out, decided by its C++ type alone:
//   enum, integer, bool   little-endian in its own width (bool and 8-bit values one byte)
//   String                u32 byte count, the bytes
//   vector                u32 count, the elements
//   array                 its elements, no count
//   map                   u32 count, key and value per entry (key order)
//   record                its fields inline, in the order of its field table
// Reading checks every count and length against the unread bytes before it takes anything, and
// throws the packet's RangeException when they do not fit.
namespace ProtocolGameServer::Wire {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class K, class V>
struct IsPair<std::pair<K, V>> : std::true_type {};

template <class T>
concept Record = requires(T& record) { Describe(record, [](const char*, auto&) {}); };

template <class T>
void Write(Tamsel::Packet& packet, const T& value);
template <class T>
void Read(Tamsel::Packet& packet, T& value);

// The fewest bytes one value of the type takes on the wire.
template <class T>
std::uint32_t MinimumSize()
{
    if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
        return sizeof(T);
    } else if constexpr (IsArray<T>::value) {
        return static_cast<std::uint32_t>(std::tuple_size_v<T>) * MinimumSize<typename T::value_type>();
    } else if constexpr (IsPair<T>::value) {
        return MinimumSize<typename T::first_type>() + MinimumSize<typename T::second_type>();
    } else if constexpr (Record<T>) {
        static const std::uint32_t size = [] {
            const T probe{};
            std::uint32_t sum = 0;
            Describe(probe, [&sum](const char*, const auto& member) {
                sum += MinimumSize<std::remove_cvref_t<decltype(member)>>();
            });
            return sum;
        }();
        return size;
    } else {
        return sizeof(std::uint32_t); // strings, vectors and maps start with their count
    }
}

// The count of a list or map, refused when that many elements cannot fit in what is left.
template <class Element>
std::uint32_t ReadCount(Tamsel::Packet& packet)
{
    std::uint32_t count = 0;
    packet >> count;
    if (count > packet.GetUnreadSize() / MinimumSize<Element>())
        throw Tamsel::RangeException("Read exceeds the size of the buffer!");
    return count;
}

template <class T>
void Write(Tamsel::Packet& packet, const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        packet << static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        packet << value;
    } else if constexpr (std::is_same_v<T, Tamsel::String>) {
        packet << std::string_view(value);
    } else if constexpr (IsArray<T>::value) {
        for (const auto& element : value)
            Write(packet, element);
    } else if constexpr (IsVector<T>::value) {
        packet << static_cast<std::uint32_t>(value.size());
        for (const auto& element : value)
            Write(packet, element);
    } else if constexpr (IsMap<T>::value) {
        packet << static_cast<std::uint32_t>(value.size());
        for (const auto& [key, element] : value) {
            Write(packet, key);
            Write(packet, element);
        }
    } else {
        static_assert(Record<T>, "no wire form for this type");
        Describe(value, [&packet](const char*, const auto& member) { Write(packet, member); });
    }
}

template <class T>
void Read(Tamsel::Packet& packet, T& value)
{
    if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        packet >> raw;
        value = static_cast<T>(raw);
    } else if constexpr (std::is_arithmetic_v<T>) {
        packet >> value;
    } else if constexpr (std::is_same_v<T, Tamsel::String>) {
        packet >> value;
    } else if constexpr (IsArray<T>::value) {
        for (auto& element : value)
            Read(packet, element);
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        for (std::uint32_t left = ReadCount<Element>(packet); left > 0; --left) {
            Element element{};
            Read(packet, element);
            value.push_back(std::move(element));
        }
    } else if constexpr (IsMap<T>::value) {
        using Key = typename T::key_type;
        using Mapped = typename T::mapped_type;
        for (std::uint32_t left = ReadCount<std::pair<Key, Mapped>>(packet); left > 0; --left) {
            Key key{};
            Mapped element{};
            Read(packet, key);
            Read(packet, element);
            value[std::move(key)] = std::move(element); // a repeated key keeps the later value
        }
    } else {
        static_assert(Record<T>, "no wire form for this type");
        Describe(value, [&packet](const char*, auto& member) { Read(packet, member); });
    }
}

} // namespace ProtocolGameServer::Wire
