#include "engine/app/BaseApp.h"

#include "engine/config/IConfig.h"
#include "engine/log/ConsoleAppender.h"
#include "engine/log/IDEAppender.h"
#include "engine/log/LogFileName.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "engine/log/RollingFileAppender.h"
#include "engine/log/SkeletonLog.h"
#include "engine/text/PrintableBytes.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr const char* kLogSection = "Log";
constexpr std::int32_t kFlushEveryWrites = 8;

// "dir/name.ext" becomes "dir/name_I<instance>.ext".
String WithInstanceNumber(const String& fileName, long instance)
{
    const SLogFileNameParts parts = SplitLogFileName(fileName);
    String rebuilt = parts.directory;
    rebuilt += parts.stem;
    rebuilt += "_I";
    rebuilt += std::to_string(instance);
    rebuilt += '.';
    rebuilt += parts.extension;
    return rebuilt;
}

} // namespace

bool BaseApp::InitializeLogSystem(IConfig& config, std::string_view appName, std::string* failure)
{
    String level = "Debug";
    config.GetString(kLogSection, "LogLevel", level);
    auto defaultLog = std::make_unique<SkeletonLog>("Default", ParseLogLevel(level));

    String fileFormat = "Text";
    bool skipExisting = false;
    std::int32_t rollingKiB = 1024;
    String rollingType = "Day";
    std::int32_t maxRollingIndex = 20;
    String logFile(appName);
    logFile += ".log";
    bool instanceExtension = false;
    config.GetString(kLogSection, "LogFileFormat", fileFormat);
    config.GetBool(kLogSection, "SkipExist", skipExisting);
    config.GetInt(kLogSection, "RollingSize", rollingKiB);
    config.GetString(kLogSection, "RollingType", rollingType);
    config.GetInt(kLogSection, "MaxRollingIndex", maxRollingIndex);
    config.GetString(kLogSection, "LogFile", logFile);
    config.GetBool(kLogSection, "InstanceExtension", instanceExtension);

    // There is no count of running instances here; the process id tells instances apart.
    if (instanceExtension)
        logFile = WithInstanceNumber(logFile, static_cast<long>(getpid()));

    const std::uint32_t flags = ParseRollingType(rollingType);
    const auto rollingBytes = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(rollingKiB) * 1024, 0, 0xFFFFFFFFll));
    std::unique_ptr<FileAppender> fileAppender;
    if (fileFormat == "HTML")
        fileAppender = std::make_unique<RollingFileAppenderHTML>(logFile, skipExisting, flags, rollingBytes,
                                                                 maxRollingIndex, LOG_ENCODING_UTF8, kFlushEveryWrites);
    else
        fileAppender = std::make_unique<RollingFileAppenderText>(logFile, skipExisting, flags, rollingBytes,
                                                                 maxRollingIndex, LOG_ENCODING_UTF8, kFlushEveryWrites);
    // A log that writes nowhere would leave every later failure unseen.
    if (!fileAppender->IsOpen()) {
        std::error_code ignored;
        const std::filesystem::path file = std::filesystem::absolute(fileAppender->GetFileName().c_str(), ignored);
        const std::string reason =
            "Can not open the log file " + file.string() + ": " + fileAppender->OpenError().message();
        std::fprintf(stderr, "BaseApp::InitializeLogSystem, %s\n", reason.c_str());
        if (failure)
            *failure = reason;
        return false;
    }
    defaultLog->AddAppender(fileAppender.release());

    bool console = false;
    config.GetBool(kLogSection, "ConsoleAppender", console);
    if (console)
        defaultLog->AddAppender(new ConsoleAppender);
    bool ide = false;
    config.GetBool(kLogSection, "IDEAppender", ide);
    if (ide)
        defaultLog->AddAppender(new IDEAppender);

    LogManager* manager = nullptr;
    try {
        manager = new LogManager(defaultLog.get(), true);
        defaultLog.release();
    } catch (const std::exception&) {
        std::fputs("BaseApp::InitializeLogSystem, LogManager create failed!\n", stderr);
        return false;
    }
    ILog* log = manager->GetDefaultLog();
    if (log && log->IsLevelEnabled(LOG_LEVEL_DEBUG)) {
        String message = "default log created: ";
        message += PrintableBytes(logFile);
        log->Log(LOG_LEVEL_DEBUG, __FILE__, __LINE__, "Tamsel::BaseApp::InitializeLogSystem", message);
    }
    return true;
}

} // namespace Tamsel
