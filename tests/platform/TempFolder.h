#pragma once

#include "tests/engine/ScratchFolder.h"

#include <filesystem>
#include <string>

// ScratchFolder seen as a std::filesystem::path, the form the platform and settings calls take.
class TempFolder {
public:
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    void Keep() { m_scratch.Keep(); }

private:
    ScratchFolder m_scratch;
    // Without ScratchFolder's trailing "/".
    const std::filesystem::path m_path{std::filesystem::path(m_scratch.Dir()).parent_path()};
};
