#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"

#include <cstdint>

// The fields of the channel's messages (HookChannel.h), read in one place for every end: what
// arrives is another process's bytes.
struct SHookMessage {
    std::uint32_t type = 0;
    std::uint32_t version = 0;      // eHookHello
    bool success = false;           // eHookScreenshotDone, eHookInstallDone
    std::int32_t value = 0;         // eHookScreenshotDone
    std::int32_t first = 0;         // eHookRecordDone
    std::int32_t second = 0;        // eHookRecordDone
    std::int32_t param = 0;         // eHookTakeScreenshot
    bool flag = false;              // eHookTakeScreenshot
    bool rightVersion = false;      // eHookInstall
    std::uint32_t threadId = 0;     // eHookInstall
    std::uint64_t window = 0;       // eHookInstall
    Tamsel::String serverName;      // eHookInstall
};

namespace HookChannel {

// The fields of a message whose type was read (Reader::Next, ReceiveOne). False for a type the
// channel does not know or a message too short for its fields; each end then refuses the types it
// does not take.
bool ReadFields(std::uint32_t type, Tamsel::Packet& message, SHookMessage& fields);

} // namespace HookChannel
