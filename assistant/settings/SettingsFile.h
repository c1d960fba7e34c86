#pragma once

#include "assistant/settings/SettingRanges.h"
#include "records/SettingsRecords.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The ".coc" settings file: a 72-byte header (64-byte magic "COC_Quillfern" padded with zero bytes,
// little-endian 32-bit version and body length) and the record's compact JSON as the body.
namespace Ravelin {

constexpr std::string_view kSettingsFileMagic = "COC_Quillfern";
constexpr std::size_t kSettingsMagicBytes = 64;
constexpr std::size_t kSettingsHeaderBytes = 72;
constexpr std::int32_t kSettingsFileVersion = 1;
constexpr std::int32_t kSettingsMaxBodyBytes = 2 * 1024 * 1024;
// The record's own format version, kept in its `version` field by every load and save.
constexpr std::int32_t kSettingsRecordVersion = 3000;

enum class ESettingsFileError {
    eNone,
    eCannotOpen,   // missing or unreadable file
    eWrongFormat,  // magic is not "COC_Quillfern"
    eWrongVersion, // a version other than 1 (2 was announced once but never had a body format)
    eWrongLength,  // body length outside 1 to 2 MiB, or other than the body's where that does not read whole
    eWrongJson,    // body is not a whole JSON document
    eWrongData,    // a value of the wrong JSON kind
    eOutOfRange,   // a value the program cannot work with: beyond 32 bits, or outside its range
};

struct SSettingsFileResult {
    ESettingsFileError error = ESettingsFileError::eNone;
    // For the log line, on one line: the path, the magic as read (made printable), the version, the
    // length (or the header's length and the body's), or the reason (a value of the wrong kind: the
    // setting's path first).
    std::string detail;
    // With eOutOfRange, and with eWrongData where a whole number is something else: the setting and
    // its range.
    std::optional<SSettingOutOfRange> outOfRange;

    explicit operator bool() const { return error == ESettingsFileError::eNone; }
};

// Reads a settings file into `settings`: the donation list is emptied, then the body is merged
// in (fields the file does not hold keep their values). On failure `settings` may hold part of the
// file, so callers read into a copy. Applies no fix-ups.
SSettingsFileResult ReadSettingsFile(const std::filesystem::path& file, SCOCSettings& settings);

// The whole file for a record (its `version` written as it is).
std::string BuildSettingsFile(const SCOCSettings& settings);

// Writes the file as a whole (temporary file, then rename): on failure the previous file is left
// as it was and `error` says why.
bool WriteSettingsFile(const std::filesystem::path& file, const SCOCSettings& settings,
                       std::string& error);

// What every successful load does to the freshly read record: the elixir wall level of records
// from before it existed (version 0) follows the gold one, never below 0; an empty donation list
// gets the standard rules; the version becomes current.
void ApplyLoadFixUps(SCOCSettings& settings);

} // namespace Ravelin
