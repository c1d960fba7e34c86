#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Tamsel {

// A copy of a file kept beside it before it is written over, and how the copying went.
struct SKeptCopy {
    std::filesystem::path path;
    std::error_code error;
};

// Copies the file beside itself under the first of its name with `suffix`, then with the suffix
// and ".2", ".3", ... that nothing has yet: a copy never takes the place of one kept before it.
SKeptCopy KeepCopyBeside(const std::filesystem::path& file, std::string_view suffix);

} // namespace Tamsel
