#include "platform/hook/HookMessages.h"

#include "engine/core/Exception.h"
#include "platform/hook/HookChannel.h"

namespace HookChannel {

bool ReadFields(std::uint32_t type, Tamsel::Packet& message, SHookMessage& fields)
{
    fields = SHookMessage{};
    fields.type = type;
    try {
        switch (type) {
        case eHookHello: message >> fields.version; return true;
        case eHookScreenshotDone: message >> fields.success >> fields.value; return true;
        case eHookHeartBeatAnswer: return true;
        case eHookRecordDone: message >> fields.first >> fields.second; return true;
        case eHookTakeScreenshot: message >> fields.param >> fields.flag; return true;
        case eHookHeartBeat: return true;
        case eHookInstall:
            message >> fields.rightVersion >> fields.threadId >> fields.window >> fields.serverName;
            return true;
        case eHookInstallDone: message >> fields.success; return true;
        case eHookUninstall: return true;
        default: return false;
        }
    } catch (const Tamsel::RangeException&) {
        return false;
    }
}

} // namespace HookChannel
