// Packet against a plain std::vector byte buffer with memcpy reads and writes: building and
// parsing one 152-byte message, and appending 1 MiB in 1 KiB pieces.
#include "engine/packet/Packet.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kName = "Quillfern player name and clan";  // 30 bytes
constexpr std::string_view kClan = "Orvane clan, level 7 - war";   // 26 bytes

// The peer: the same layout over std::vector.
class VectorMessage {
public:
    template <class T>
    VectorMessage& operator<<(T value)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    VectorMessage& operator<<(std::string_view text)
    {
        *this << static_cast<std::uint32_t>(text.size());
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    template <class T>
    VectorMessage& operator>>(T& value)
    {
        std::memcpy(&value, m_bytes.data() + m_read, sizeof(T));
        m_read += sizeof(T);
        return *this;
    }
    VectorMessage& operator>>(std::string& text)
    {
        std::uint32_t size = 0;
        *this >> size;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_read), size);
        m_read += size;
        return *this;
    }
    void Append(const void* bytes, std::size_t count)
    {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), begin, begin + count);
    }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_read = 0;
};

struct OurMessage {
    Tamsel::Packet packet{1024, true};
    using Text = Tamsel::String;
    std::size_t Size() const { return packet.GetSize(); }
    void Append(const void* bytes, std::size_t count) { packet.writeInto(bytes, count); }
};

struct PeerMessage {
    VectorMessage packet;
    using Text = std::string;
    std::size_t Size() const { return packet.Size(); }
    void Append(const void* bytes, std::size_t count) { packet.Append(bytes, count); }
};

// 4 + 8 x 4 + 4 x 8 + (4 + 30) + (4 + 26) + 2 x 2 + 4 x 1 + 3 x 4 = 152 bytes
template <class Message>
void BuildAndParse(benchmark::State& state)
{
    for (auto _ : state) {
        Message message;
        auto& p = message.packet;
        p << std::uint32_t(0x1001);
        for (std::int32_t i = 0; i < 8; ++i)
            p << i;
        for (std::int64_t i = 0; i < 4; ++i)
            p << i * 1000003;
        p << kName << kClan << std::uint16_t(3) << std::uint16_t(4) << true << false << true << false;
        p << std::int32_t(9) << std::int32_t(10) << std::int32_t(11);

        std::uint32_t id = 0;
        std::int32_t small = 0;
        std::int64_t large = 0;
        typename Message::Text name, clan;
        std::uint16_t half = 0;
        bool flag = false;
        p >> id;
        for (int i = 0; i < 8; ++i)
            p >> small;
        for (int i = 0; i < 4; ++i)
            p >> large;
        p >> name >> clan >> half >> half >> flag >> flag >> flag >> flag >> small >> small >> small;
        benchmark::DoNotOptimize(name.data());
        if (message.Size() != 152)
            state.SkipWithError("the message is not 152 bytes");
    }
}
BENCHMARK_TEMPLATE(BuildAndParse, OurMessage)->Name("Packet152[ours]");
BENCHMARK_TEMPLATE(BuildAndParse, PeerMessage)->Name("Packet152[peer]");

template <class Message>
void AppendMegabyte(benchmark::State& state)
{
    const std::vector<std::uint8_t> piece(1024, 0x5A);
    for (auto _ : state) {
        Message message;
        for (int i = 0; i < 1024; ++i)
            message.Append(piece.data(), piece.size());
        benchmark::DoNotOptimize(message.Size());
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK_TEMPLATE(AppendMegabyte, OurMessage)->Name("PacketAppend1MiB[ours]");
BENCHMARK_TEMPLATE(AppendMegabyte, PeerMessage)->Name("PacketAppend1MiB[peer]");

} // namespace
