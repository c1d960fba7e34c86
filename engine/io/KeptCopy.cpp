#include "engine/io/KeptCopy.h"

#include <string>

namespace Tamsel {

namespace {

std::filesystem::path FreeNameBeside(const std::filesystem::path& file, std::string_view suffix)
{
    for (int number = 1;; ++number) {
        std::filesystem::path kept = file;
        kept += std::string(suffix);
        if (number > 1)
            kept += "." + std::to_string(number);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(kept, ignored)))
            return kept;
    }
}

} // namespace

SKeptCopy KeepCopyBeside(const std::filesystem::path& file, std::string_view suffix)
{
    SKeptCopy kept{FreeNameBeside(file, suffix), {}};
    // Without overwriting: a copy that came meanwhile under the name stays, and this one fails.
    std::filesystem::copy_file(file, kept.path, std::filesystem::copy_options::none, kept.error);
    return kept;
}

} // namespace Tamsel
