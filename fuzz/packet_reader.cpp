// Reading a Packet: a sequence of scalar, string, wide-string, nested-packet, skip and raw reads
// chosen by the input, over bytes the input supplies. A nested packet read can be entered, so the
// reads continue inside it, and left again. A read that does not fit throws RangeException and
// must leave the packet exactly as it was.
//
// Input: from the back, the number of reads (1 byte) and one byte per read (its kind, and for
// raw reads and skips a count); the rest, from the front, is the packet's bytes.

#include "support/FuzzSupport.h"

#include "engine/core/Exception.h"
#include "engine/packet/Packet.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <vector>

using Tamsel::Packet;

namespace {

constexpr std::size_t kMaxDepth = 8;

enum EStep : std::uint8_t {
    eInt8, eInt16, eInt32, eInt64, eFloat, eDouble, eBool, eString, eWString, eNested, eEnter, eLeave,
    eSkip, eRead, eReadAt, eCopy, eStepCount
};

template <class T>
void ReadScalar(Packet& packet)
{
    T value{};
    packet >> value;
}

// One step on the innermost packet of the stack.
void Step(std::deque<Packet>& stack, EStep step, std::uint32_t count)
{
    Packet& packet = stack.back();
    switch (step) {
    case eInt8: ReadScalar<std::int8_t>(packet); break;
    case eInt16: ReadScalar<std::uint16_t>(packet); break;
    case eInt32: ReadScalar<std::int32_t>(packet); break;
    case eInt64: ReadScalar<std::uint64_t>(packet); break;
    case eFloat: ReadScalar<float>(packet); break;
    case eDouble: ReadScalar<double>(packet); break;
    case eBool: ReadScalar<bool>(packet); break;
    case eString: {
        Tamsel::String text;
        packet >> text;
        break;
    }
    case eWString: {
        Tamsel::WString text;
        packet >> text;
        break;
    }
    case eNested: {
        Packet nested(0);
        packet >> nested;
        break;
    }
    case eEnter:
        if (stack.size() < kMaxDepth) {
            Packet& nested = stack.emplace_back(0);
            try {
                packet >> nested;
            } catch (...) {
                stack.pop_back();
                throw;
            }
        }
        break;
    case eLeave:
        if (stack.size() > 1)
            stack.pop_back();
        break;
    case eSkip: packet.Skip(count); break;
    case eRead: {
        std::vector<std::uint8_t> destination(count);
        packet.Read(destination.data(), count);
        break;
    }
    case eReadAt: {
        std::uint8_t destination[16];
        packet.ReadAt(destination, count % 17, count / 17);
        break;
    }
    default: {
        Packet copy(packet);
        if (copy.GetUnreadSize() != packet.GetUnreadSize())
            Fuzz::Fail("a packet copy lost unread bytes");
        break;
    }
    }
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
    const std::size_t stepCount = input.ConsumeIntegralInRange<std::size_t>(1, 32);
    std::vector<std::uint8_t> steps;
    for (std::size_t i = 0; i < stepCount && input.remaining_bytes() > 0; ++i)
        steps.push_back(input.ConsumeIntegral<std::uint8_t>());

    // The bytes in a block of their own exact size, lent to the outer packet, so that a read one
    // byte too far is caught.
    std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    std::deque<Packet> stack;
    stack.emplace_back(Tamsel::PacketPtr(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));

    for (const std::uint8_t byte : steps) {
        const auto step = static_cast<EStep>(byte % eStepCount);
        const std::uint32_t count = byte / eStepCount;
        const std::uint32_t offset = stack.back().GetReadOffset();
        const std::uint32_t written = stack.back().GetSize();
        try {
            Step(stack, step, count);
        } catch (const Tamsel::RangeException&) {
            if (stack.back().GetReadOffset() != offset || stack.back().GetSize() != written)
                Fuzz::Fail("a read that did not fit moved the packet");
        }
    }
    return 0;
}
