#pragma once

#include "engine/config/FileConfig.h"

#include <filesystem>
#include <optional>
#include <string>

// The configuration file is read leniently: lines it cannot read are passed over, so a damaged
// file still loads and every setting falls back to its default. Says why a loaded file cannot be
// the program's configuration ("not a text file", "holds no settings"); none when it can.
std::optional<std::string> FindConfigFileDamage(const std::filesystem::path& file, const Tamsel::FileConfig& config);
