// The INI reader: a configuration file of the input's bytes loaded, and every key of every section
// it names read as text, number, real and flag. A plain-text file is also saved and loaded again:
// what was read must come back the same.
//
// Input: the file, all of it.

#include "support/FuzzSupport.h"

#include "engine/config/FileConfig.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

using Tamsel::FileConfig;
using Tamsel::String;

namespace {

Fuzz::MemoryFile* g_file = nullptr;

// Files below this size have no line that the reader cuts, before or after saving.
constexpr std::size_t kRoundTripLimit = 1024;

// Printable ASCII, tabs and line ends: what a person writes in a configuration file. (Other bytes
// can make a section name that starts with the byte-order mark, which a saved file cannot keep
// apart from the file's own mark.)
bool IsPlainText(const std::uint8_t* data, std::size_t size)
{
    return std::all_of(data, data + size,
                       [](std::uint8_t c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n'; });
}

// The section names the file's header lines give, as the getters take them (without brackets).
std::set<std::string> SectionNames(const std::uint8_t* data, std::size_t size)
{
    std::set<std::string> names = {""};
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        String name, value;
        if (FileConfig::ParseLine(String(text.substr(start, end - start)), name, value) == FileConfig::KIND_SECTION
            && name.size() >= 2 && name.front() == '[' && name.back() == ']')
            names.insert(std::string(name.substr(1, name.size() - 2)));
        start = end + 1;
    }
    return names;
}

void ReadEveryKey(FileConfig& config, const std::string& section)
{
    for (const FileConfig::SPair& pair : config.GetSectionCopy(section.c_str())) {
        if (pair.kind != FileConfig::KIND_VALUE)
            continue;
        String text;
        std::int32_t number = 0;
        float real = 0;
        bool flag = false;
        config.GetString(section.c_str(), pair.name.c_str(), text);
        config.GetInt(section.c_str(), pair.name.c_str(), number);
        config.GetFloat(section.c_str(), pair.name.c_str(), real);
        config.GetBool(section.c_str(), pair.name.c_str(), flag);
    }
}

bool SamePairs(const FileConfig::PairList& a, const FileConfig::PairList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].value != b[i].value || a[i].kind != b[i].kind)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    g_file = new Fuzz::MemoryFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_file->Assign(data, size);
    const std::set<std::string> sections = SectionNames(data, size);
    FileConfig config;
    if (!config.Load(g_file->Path().c_str()))
        Fuzz::Fail("the file did not open");
    for (const std::string& section : sections)
        ReadEveryKey(config, section);
    if (size >= kRoundTripLimit || !IsPlainText(data, size) || !config.IsReady())
        return 0;

    config.Save();
    FileConfig again;
    if (!again.Load(g_file->Path().c_str()))
        Fuzz::Fail("the saved file did not open");
    for (const std::string& section : sections)
        if (!SamePairs(config.GetSectionCopy(section.c_str()), again.GetSectionCopy(section.c_str())))
            Fuzz::Fail("a section changed through saving");
    return 0;
}
