#pragma once

#include "platform/registry/RegistryTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The registry's file form, close to a ".reg" export so that a person can read and edit it:
//
//   [HKEY_CURRENT_USER\Software\Orvane\Quillfern]
//   "COCClient"=dword:00000003
//   "SaveFile"="default.coc"
//
// Every line ends in CR LF. Text is quoted with \\, \", \r and \n escaped; numbers are eight hex
// digits. Keys and values are written in folded-name order, so the same tree gives the same bytes.
std::string FormatRegistryText(const RegistryTree& tree);

// Reads the file form (LF alone is accepted as a line end; blank lines and lines starting with ';'
// are skipped). A line that cannot be read is skipped and described in `problems`, so one damaged
// line does not cost the rest of the file.
RegistryTree ParseRegistryText(std::string_view text, std::vector<std::string>& problems);

// Whether the text was cut within its last line where the cut still reads: a last line without its
// end holding a number shorter than the eight digits every number is written with. A last line
// that is whole and lacks only its end, as an editor may leave it, was not cut.
bool IsCutWithinANumber(std::string_view text);

} // namespace Platform
