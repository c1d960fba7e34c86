#include "assistant/app/HomeFolder.h"

#include <cstdlib>
#include <string>

std::filesystem::path ResolveHomeFolder(const char* configuredHome, const std::filesystem::path& executable,
                                        const std::filesystem::path& startFolder)
{
    const std::filesystem::path home = configuredHome && *configuredHome ? std::filesystem::path(configuredHome)
                                                                         : executable.parent_path();
    return (startFolder / home).lexically_normal();
}

std::optional<std::filesystem::path> EnterHomeFolder(const std::filesystem::path& executable, std::string& error)
{
    std::error_code failure;
    const std::filesystem::path start = std::filesystem::current_path(failure);
    if (failure) {
        error = "the current folder cannot be read: " + failure.message();
        return std::nullopt;
    }
    const std::filesystem::path home = ResolveHomeFolder(std::getenv("QUILLFERN_HOME"), executable, start);
    std::filesystem::current_path(home, failure);
    if (failure) {
        error = "cannot enter the home folder " + home.string() + ": " + failure.message();
        return std::nullopt;
    }
    ::setenv("QUILLFERN_HOME", home.c_str(), 1);
    return home;
}
