// The hook channel's byte stream, as either end reads it from the other process: cut into reads
// of input-chosen sizes, framed into messages by the channel's reader, and each message's fields
// read as its type says. A size out of range ends the link, as it does on a socket.
//
// Input: the stream from the front; from the back, the size of each read (2 bytes).

#include "support/FuzzSupport.h"

#include "platform/hook/HookChannel.h"
#include "platform/hook/HookMessages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    HookChannel::Reader reader;
    Tamsel::Packet message(64, true);
    while (input.remaining_bytes() > 0) {
        const std::size_t readSize = input.ConsumeIntegralInRange<std::size_t>(1, 2 * kHookMessageMaxBytes);
        const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(readSize);
        reader.Append(bytes.data(), bytes.size());
        for (;;) {
            std::uint32_t type = 0;
            const HookChannel::Reader::EResult result = reader.Next(message, type);
            if (result == HookChannel::Reader::EResult::eBad)
                return 0;
            if (result != HookChannel::Reader::EResult::eMessage)
                break;
            if (message.GetSize() > kHookMessageMaxBytes)
                Fuzz::Fail("a message longer than the channel allows was framed");
            // Reading the fields of any framed message is what the sanitizers watch here.
            SHookMessage fields;
            HookChannel::ReadFields(type, message, fields);
        }
    }
    return 0;
}
