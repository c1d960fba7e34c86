#include "assistant/settings/SettingsFile.h"

#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsJson.h"
#include "engine/io/AtomicFile.h"
#include "engine/text/PrintableBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace Ravelin {
namespace {

constexpr std::size_t kVersionOffset = 64;
constexpr std::size_t kLengthOffset = 68;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::int32_t ReadLittleEndian(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                     static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteLittleEndian(char* bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

SSettingsFileResult Failure(ESettingsFileError error, std::string detail)
{
    return SSettingsFileResult{error, std::move(detail), std::nullopt};
}

// A whole number the file holds as something else, or beyond 32 bits, is told as a value out of its
// setting's range, the range of its type for a setting without one.
SSettingsFileResult FailureOf(const SettingsReadError& error)
{
    const std::optional<SettingsReadError::SNotAWholeNumber>& number = error.NotAWholeNumber();
    if (!number)
        return Failure(ESettingsFileError::eWrongData, error.what());
    const SSettingRange range = FindSettingRange(error.Path())
                                    .value_or(SSettingRange{{},
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()});
    SSettingOutOfRange wrong{Tamsel::String(error.Path().begin(), error.Path().end()), number->value,
                             range.lowest, range.highest};
    const ESettingsFileError kind = number->isNumber ? ESettingsFileError::eOutOfRange : ESettingsFileError::eWrongData;
    return SSettingsFileResult{kind, DescribeSettingOutOfRange(wrong), std::move(wrong)};
}

// The bytes left after the current position, so that a length from the header never makes us
// allocate more than the file holds; none for a file that is not a regular one (a pipe), whose
// length only reading it tells.
std::optional<std::size_t> RemainingBytes(std::FILE* file)
{
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const long position = std::ftell(file);
    if (position < 0 || info.st_size <= position)
        return 0;
    return static_cast<std::size_t>(info.st_size - position);
}

// A hand edit that changes the body's length leaves the header's length behind: the parser would
// name the place where that length cuts the body, or where the body ends before it.
SSettingsFileResult BodyLengthFailure(std::int32_t recorded, std::size_t held)
{
    return Failure(ESettingsFileError::eWrongLength, "the header says the settings take " + std::to_string(recorded) +
                                                         " bytes, they take " + std::to_string(held));
}

} // namespace

SSettingsFileResult ReadSettingsFile(const std::filesystem::path& path, SCOCSettings& settings)
{
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Failure(ESettingsFileError::eCannotOpen, path.string());

    unsigned char header[kSettingsHeaderBytes] = {};
    const std::size_t headerRead = std::fread(header, 1, sizeof header, file.get());
    if (headerRead < sizeof header && std::ferror(file.get()))
        return Failure(ESettingsFileError::eCannotOpen, path.string() + ": " + std::strerror(errno));

    const char* magicBytes = reinterpret_cast<const char*>(header);
    const char* magicEnd = std::find(magicBytes, magicBytes + kSettingsMagicBytes, '\0');
    const std::string_view magic(magicBytes, static_cast<std::size_t>(magicEnd - magicBytes));
    // The magic of a file that is not ours may be any bytes; the log is text.
    if (magic != kSettingsFileMagic)
        return Failure(ESettingsFileError::eWrongFormat, Tamsel::PrintableBytes(magic));

    const std::int32_t version = ReadLittleEndian(header + kVersionOffset);
    if (version != kSettingsFileVersion)
        return Failure(ESettingsFileError::eWrongVersion, std::to_string(version));

    const std::int32_t length = ReadLittleEndian(header + kLengthOffset);
    if (length < 1 || length > kSettingsMaxBodyBytes)
        return Failure(ESettingsFileError::eWrongLength, std::to_string(length));

    // A file shorter than its header says gives what it holds; the parser judges the rest.
    const std::optional<std::size_t> remaining = RemainingBytes(file.get());
    std::string body(std::min(static_cast<std::size_t>(length), remaining.value_or(kSettingsMaxBodyBytes)), '\0');
    body.resize(std::fread(body.data(), 1, body.size(), file.get()));
    if (std::ferror(file.get()))
        return Failure(ESettingsFileError::eCannotOpen, path.string() + ": " + std::strerror(errno));

    Json::Value root;
    std::string parseErrors;
    if (!ParseJson(body, root, parseErrors)) {
        const std::size_t held = remaining.value_or(body.size());
        if (held != static_cast<std::size_t>(length))
            return BodyLengthFailure(length, held);
        return Failure(ESettingsFileError::eWrongJson, parseErrors);
    }

    settings.donate.donateSetting.clear();
    if (root.empty())
        return {};
    try {
        FromJson(root, settings);
    } catch (const SettingsReadError& error) {
        return FailureOf(error);
    } catch (const std::exception& error) {
        return Failure(ESettingsFileError::eWrongData, error.what());
    }
    return {};
}

std::string BuildSettingsFile(const SCOCSettings& settings)
{
    Json::Value root;
    ToJson(root, settings);
    const std::string body = ToCompactJson(root);

    std::string bytes(kSettingsHeaderBytes, '\0');
    std::copy(kSettingsFileMagic.begin(), kSettingsFileMagic.end(), bytes.begin());
    WriteLittleEndian(bytes.data() + kVersionOffset, kSettingsFileVersion);
    WriteLittleEndian(bytes.data() + kLengthOffset, static_cast<std::int32_t>(body.size()));
    return bytes + body;
}

bool WriteSettingsFile(const std::filesystem::path& file, const SCOCSettings& settings,
                       std::string& error)
{
    const std::string bytes = BuildSettingsFile(settings);
    // A file that the loader would refuse is not worth replacing the old one with.
    if (bytes.size() - kSettingsHeaderBytes > static_cast<std::size_t>(kSettingsMaxBodyBytes)) {
        error = "settings of " + std::to_string(bytes.size() - kSettingsHeaderBytes) +
                " bytes exceed the file's limit";
        return false;
    }
    return Tamsel::WriteFileAtomically(file, bytes, error);
}

void ApplyLoadFixUps(SCOCSettings& settings)
{
    SSetting_upgrade& upgrade = settings.upgrade;
    // In 64 bits: the level comes from the file and may be the lowest 32-bit value.
    if (settings.version == 0)
        upgrade.upgradeWallLevelElixir =
            static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{upgrade.upgradeWallLevel} - 2, 0));
    upgrade.upgradeWallLevelElixir = std::max(upgrade.upgradeWallLevelElixir, 0);
    if (settings.donate.donateSetting.empty())
        settings.donate.donateSetting = DefaultDonationRules();
    settings.version = kSettingsRecordVersion;
}

} // namespace Ravelin
