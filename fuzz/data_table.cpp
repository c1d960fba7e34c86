// The data table, as the robot reads "DataTable.json" and a table the server sends: the input's
// bytes read as the table's JSON text. What the reader promises is checked on every result: a
// table it refuses is empty, and every entry it keeps has a matching method of 0 to 8, a count
// that is not negative and a file path below the data folder.
//
// Input: the text, all of it.

#include "support/FuzzSupport.h"

#include "assistant/robot/DataTable.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsBelowDataFolder(const Tamsel::String& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return false;
    const std::string_view text(path.data(), path.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("/\\", start), text.size());
        if (text.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SDataTable table;
    if (!ReadDataTable(std::string_view(reinterpret_cast<const char*>(data), size), table)) {
        if (!(table == SDataTable()))
            Fuzz::Fail("a refused table is not empty");
        return 0;
    }
    for (const auto& [key, info] : table.matchSubSceneInfoes) {
        if (info.method < 0 || info.method > 8 || info.count < 0 || !IsBelowDataFolder(info.filePath))
            Fuzz::Fail("a kept sub-scene breaks the table's limits");
    }
    for (const auto& [key, info] : table.soundInfoes) {
        if (!IsBelowDataFolder(info.filePath))
            Fuzz::Fail("a kept sound leaves the data folder");
    }
    return 0;
}
