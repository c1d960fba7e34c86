#include "platform/sound/AlsaMessages.h"

#include "engine/log/Logging.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace Platform {
namespace {

// The library's own name in Debian's runtime package, and the shape of its error handler.
constexpr const char* kAlsa = "libasound.so.2";
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void LogAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "ALSA " << (file ? file : "?") << ":" << line << " ("
                                                  << (function ? function : "?") << ") " << text
                                                  << (error != 0 ? " (error " + std::to_string(error) + ")" : ""));
}

void Install()
{
    // Loaded for the life of the process: the audio layer loads the same library and keeps calling
    // the handler set here.
    void* alsa = ::dlopen(kAlsa, RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    const auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (set)
        set(&LogAlsaMessage);
}

} // namespace

void SendAlsaMessagesToTheLog()
{
    static std::once_flag once;
    std::call_once(once, Install);
}

} // namespace Platform
