#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The program's relative paths ("./data/", "Log", "Quillfern.ini", "registry.ini" ...) are relative
// to its home folder: the folder of the executable, or $QUILLFERN_HOME when that is set and not
// empty. A relative $QUILLFERN_HOME is taken from the folder the program was started in.
std::filesystem::path ResolveHomeFolder(const char* configuredHome, const std::filesystem::path& executable,
                                        const std::filesystem::path& startFolder);

// Changes into the home folder and leaves $QUILLFERN_HOME naming it as an absolute path, so that
// what reads the variable later (the registry file) finds the same folder. None, with the reason,
// when the folder cannot be entered.
std::optional<std::filesystem::path> EnterHomeFolder(const std::filesystem::path& executable, std::string& error);
