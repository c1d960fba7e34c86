#include "engine/config/FileConfig.h"

#include "engine/core/Exception.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace Tamsel {

namespace {

constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
// Longer lines are cut to this many characters.
constexpr std::size_t kMaxLineLength = 2047;
constexpr const char* kSaveFailed = "Failed to save config file!";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one line without its line feed, cut to kMaxLineLength characters. False at the end of
// the file when nothing was read.
bool ReadLine(std::FILE* file, String& line)
{
    line.clear();
    int c = 0;
    bool readAnything = false;
    while ((c = std::getc(file)) != EOF) {
        readAnything = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxLineLength)
            line.push_back(static_cast<char>(c));
    }
    return readAnything;
}

bool EqualsIgnoringAsciiCase(const String& text, const char* word)
{
    const std::size_t length = std::strlen(word);
    if (text.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(word[i]);
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b))
            return false;
    }
    return true;
}

void AppendLine(std::string& bytes, const String& text)
{
    bytes.append(text.data(), text.size());
    bytes += "\r\n";
}

} // namespace

FileConfig::FileConfig() = default;

FileConfig::~FileConfig()
{
    if (!m_saveOnDestroy)
        return;
    // A destructor must not throw: a failed save is logged and the changes are lost.
    try {
        Save();
    } catch (const Exception& error) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, error.message());
    } catch (const std::exception& error) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, kSaveFailed << " " << PrintableBytes(m_fileName) << ": " << PrintableBytes(error.what()));
    } catch (...) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, kSaveFailed << " " << PrintableBytes(m_fileName));
    }
}

String FileConfig::_SectionName(const char* section)
{
    String name("[");
    name += section ? section : "";
    name += "]";
    return name;
}

const FileConfig::SPair* FileConfig::_FindPair(const char* section, const char* key) const
{
    if (!m_ready || !key)
        return nullptr;
    const auto found = m_sections.find(_SectionName(section));
    if (found == m_sections.end())
        return nullptr;
    for (const auto& pair : found->second)
        if (pair.name == key)
            return &pair;
    return nullptr;
}

bool FileConfig::GetString(const char* section, const char* key, String& out)
{
    const SPair* pair = _FindPair(section, key);
    if (!pair)
        return false;
    out = pair->value;
    return true;
}

bool FileConfig::GetBool(const char* section, const char* key, bool& out)
{
    const SPair* pair = _FindPair(section, key);
    if (!pair)
        return false;
    out = EqualsIgnoringAsciiCase(pair->value, "true");
    return true;
}

bool FileConfig::GetInt(const char* section, const char* key, std::int32_t& out)
{
    const SPair* pair = _FindPair(section, key);
    if (!pair)
        return false;
    const long long value = std::strtoll(pair->value.c_str(), nullptr, 10);
    // Values beyond the 32-bit range saturate.
    if (value > std::numeric_limits<std::int32_t>::max())
        out = std::numeric_limits<std::int32_t>::max();
    else if (value < std::numeric_limits<std::int32_t>::min())
        out = std::numeric_limits<std::int32_t>::min();
    else
        out = static_cast<std::int32_t>(value);
    return true;
}

bool FileConfig::GetFloat(const char* section, const char* key, float& out)
{
    const SPair* pair = _FindPair(section, key);
    if (!pair)
        return false;
    out = static_cast<float>(std::strtod(pair->value.c_str(), nullptr));
    return true;
}

void FileConfig::SetString(const char* section, const char* key, const String& value)
{
    const String name = key ? key : "";
    PairList& pairs = m_sections[_SectionName(section)];
    for (auto& pair : pairs)
        if (pair.name == name) {
            pair.value = value;
            return;
        }
    pairs.push_back(SPair{name, value, KIND_VALUE});
}

void FileConfig::SetBool(const char* section, const char* key, bool value)
{
    SetString(section, key, value ? "True" : "False");
}

void FileConfig::SetInt(const char* section, const char* key, std::int32_t value)
{
    _SetFormatted(section, key, "%d", value);
}

void FileConfig::SetFloat(const char* section, const char* key, float value)
{
    _SetFormatted(section, key, "%f", static_cast<double>(value));
}

void FileConfig::_SetFormatted(const char* section, const char* key, const char* format, ...)
{
    char text[32];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    SetString(section, key, text);
}

int FileConfig::ParseLine(const String& input, String& name, String& value)
{
    const std::size_t length = !input.empty() && input.back() == '\r' ? input.size() - 1 : input.size();
    constexpr std::size_t kNone = String::npos;
    enum { kBeforeName, kInName, kAfterName, kAfterEquals, kInValue };
    int state = kBeforeName;
    std::size_t nameStart = kNone;
    std::size_t nameEnd = kNone;
    std::size_t valueStart = kNone;

    for (std::size_t i = 0; i < length && state != kInValue; ++i) {
        const char c = input[i];
        switch (state) {
        case kBeforeName:
            if (IsBlank(c))
                break;
            if (c == '#') {
                name = input.substr(i, length - i);
                value.clear();
                return KIND_COMMENT;
            }
            nameStart = i;
            state = kInName;
            break;
        case kInName:
            if (IsBlank(c) || c == '=') {
                nameEnd = i;
                state = c == '=' ? kAfterEquals : kAfterName;
            }
            break;
        case kAfterName:
            if (c == '=')
                state = kAfterEquals;
            break;
        default: // kAfterEquals
            if (!IsBlank(c)) {
                valueStart = i;
                state = kInValue;
            }
            break;
        }
    }

    if (nameStart == kNone)
        return KIND_IGNORED;
    if (nameEnd == kNone) {
        name = input.substr(nameStart, length - nameStart);
        value.clear();
        return KIND_SECTION;
    }
    if (valueStart == kNone && state != kAfterEquals)
        return KIND_IGNORED;
    name = input.substr(nameStart, nameEnd - nameStart);
    value = valueStart == kNone ? String() : input.substr(valueStart, length - valueStart);
    return KIND_VALUE;
}

bool FileConfig::Load(const char* fileName)
{
    m_fileName = fileName ? fileName : "";
    FilePtr file(std::fopen(m_fileName.c_str(), "rb"));
    if (!file) {
        m_ready = false;
        return false;
    }

    if (std::fseek(file.get(), 0, SEEK_END) == 0 && std::ftell(file.get()) > 3) {
        unsigned char head[3] = {};
        std::rewind(file.get());
        m_hasBom = std::fread(head, 1, 3, file.get()) == 3 && std::memcmp(head, kBom, 3) == 0;
        if (!m_hasBom)
            std::rewind(file.get());
    } else {
        std::rewind(file.get());
    }

    m_sections.clear();
    String sectionName;
    PairList pairs;
    auto flushSection = [&] {
        if (!pairs.empty())
            m_sections.emplace(sectionName, std::move(pairs)); // a repeated section keeps its first lines
        pairs.clear();
    };

    String line, name, value;
    while (ReadLine(file.get(), line)) {
        switch (ParseLine(line, name, value)) {
        case KIND_COMMENT:
            pairs.push_back(SPair{name, String(), KIND_COMMENT});
            break;
        case KIND_SECTION:
            flushSection();
            sectionName = name;
            break;
        case KIND_VALUE:
            pairs.push_back(SPair{name, value, KIND_VALUE});
            break;
        default:
            break;
        }
    }
    flushSection();
    file.reset();

    m_ready = !m_sections.empty();
    GetBool("SelfConfig", "SaveChanges", m_saveOnDestroy);
    return true;
}

void FileConfig::Save()
{
    std::string bytes;
    if (m_hasBom)
        bytes.append(reinterpret_cast<const char*>(kBom), sizeof(kBom));
    bool first = true;
    for (const auto& [sectionName, pairs] : m_sections) {
        if (!first)
            AppendLine(bytes, String());
        first = false;
        AppendLine(bytes, sectionName);
        for (const auto& pair : pairs) {
            if (!pair.value.empty() || pair.kind == KIND_VALUE)
                AppendLine(bytes, pair.name + " = " + pair.value);
            else
                AppendLine(bytes, pair.name);
        }
    }
    // The old file stays whole until the new one is on disk: a full disk or a crash in the middle
    // must not leave the settings cut off.
    std::string error;
    m_ready = WriteFileAtomically(std::string(m_fileName.data(), m_fileName.size()), bytes, error);
    if (!m_ready)
        throw WriteFileException(kSaveFailed, error);
}

FileConfig::PairList FileConfig::GetSectionCopy(const char* section) const
{
    const auto found = m_sections.find(_SectionName(section));
    return found == m_sections.end() ? PairList() : found->second;
}

const FileConfig::PairList& FileConfig::GetSectionPairs(const char* section)
{
    const auto found = m_sections.find(_SectionName(section));
    if (found != m_sections.end())
        return found->second;
    m_emptyPairs.clear();
    return m_emptyPairs;
}

} // namespace Tamsel
