#pragma once

#include <string>
#include <utility>
#include <vector>

namespace GuiTest {

// A message catalogue in the GNU .mo form (UTF-8) holding the given (original, translation) pairs.
std::string MoCatalogue(const std::vector<std::pair<std::string, std::string>>& translations);

} // namespace GuiTest
