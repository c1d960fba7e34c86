#include "tests/assistant/gui/harness/MoCatalogue.h"

#include <cstdint>

namespace GuiTest {

std::string MoCatalogue(const std::vector<std::pair<std::string, std::string>>& translations)
{
    std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}};
    entries.insert(entries.end(), translations.begin(), translations.end());

    const auto count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28;
    const uint32_t translated = originals + 8 * count;
    uint32_t stringsAt = translated + 8 * count;
    std::vector<uint32_t> header = {0x950412de, 0, count, originals, translated, 0, stringsAt};
    std::vector<uint32_t> tables(4 * count);
    std::string strings;
    for (int side = 0; side < 2; ++side) {
        for (uint32_t i = 0; i < count; ++i) {
            const std::string& s = side == 0 ? entries[i].first : entries[i].second;
            tables[2 * (side * count + i)] = static_cast<uint32_t>(s.size());
            tables[2 * (side * count + i) + 1] = stringsAt + static_cast<uint32_t>(strings.size());
            strings += s;
            strings += '\0';
        }
    }
    std::string mo(reinterpret_cast<const char*>(header.data()), header.size() * 4);
    mo.append(reinterpret_cast<const char*>(tables.data()), tables.size() * 4);
    return mo + strings;
}

} // namespace GuiTest
