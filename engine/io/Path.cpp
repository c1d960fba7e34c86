#include "engine/io/Path.h"

#include "engine/core/Exception.h"
#include "engine/io/FileManager.h"

#include <cctype>
#include <random>
#include <sys/stat.h>

namespace Tamsel {

namespace {

constexpr const char* kNotAFileName = "The current Path is a directory nor filename as you required!";
constexpr const char* kNotADirectoryNorFile = "The current Path is not a directory nor filename as you required!";
constexpr const char* kAppendToFile = "The current Path is not a directory nor filename as you required!!";
constexpr const char* kAbsoluteAppend = "Wrong parameter for the current Path type!";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Adds the trailing "/" of a directory unless the text already ends with one (a root "/").
void EndWithSlash(String& text)
{
    if (text.empty() || text.back() != '/')
        text.push_back('/');
}

char DriveOf(const StringVector& pieces)
{
    if (pieces.empty() || pieces[0].size() < 2 || pieces[0][1] != ':')
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(pieces[0][0])));
}

bool Exists(const String& name)
{
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0;
}

} // namespace

Path::Path() : Path(FileManager::GetInstance().GetCurrentDir(), true) {}

Path::Path(const String& text, bool isDirectory) : m_isDirectory(isDirectory)
{
    if (IsAbsolute(text)) {
        _Parse(text);
        return;
    }
    _Parse(FileManager::GetInstance().GetCurrentDir());
    m_isDirectory = true;
    Append(text, isDirectory, true);
}

Path::Path(const Path& other) = default;
Path& Path::operator=(const Path& other) = default;

void Path::_Parse(const String& text)
{
    m_components.clear();
    const String normalized = NormalizeSeparators(text, '/');
    if (!normalized.empty() && normalized[0] == '/')
        m_components.push_back("/");
    StringVector pieces = StringUtil::Split(normalized, "/", false);
    m_components.insert(m_components.end(), pieces.begin(), pieces.end());
}

String Path::Append(const String& text, bool isDirectory, bool includeLast)
{
    if (text.empty())
        return ToString();
    if (IsAbsolute(text) && !m_components.empty())
        throw InvalidArgumentException(kAbsoluteAppend);
    if (!m_isDirectory)
        throw PathSyntaxException(kAppendToFile);
    m_isDirectory = isDirectory;

    StringVector pieces;
    SplitComponents(pieces, text, includeLast);
    if (m_components.empty()) {
        _Parse(JoinComponents(pieces, isDirectory, true));
        return ToString();
    }
    for (const auto& piece : pieces) {
        if (piece != "..")
            m_components.push_back(piece);
        else if (m_components.size() > 1)
            m_components.pop_back();
    }
    return ToString();
}

String Path::GetAppended(const String& text, bool isDirectory, bool includeLast) const
{
    Path copy(*this);
    return copy.Append(text, isDirectory, includeLast);
}

String Path::ToString() const { return JoinComponents(m_components, m_isDirectory, true); }

String Path::GetDirectory() const
{
    return m_isDirectory ? ToString() : JoinComponents(m_components, true, false);
}

void Path::_RequireFile(const char* message) const
{
    if (m_isDirectory || m_components.empty())
        throw PathSyntaxException(message);
}

String Path::GetFileName() const
{
    _RequireFile(kNotAFileName);
    return m_components.back();
}

String Path::GetExtension() const
{
    const String name = GetFileName();
    const std::size_t point = name.rfind('.');
    return point == String::npos ? String() : name.substr(point + 1);
}

String Path::GetBaseName() const
{
    const String name = GetFileName();
    return name.substr(0, name.rfind('.'));
}

void Path::SetExtension(const String& extension)
{
    _RequireFile(kNotADirectoryNorFile);
    String& name = m_components.back();
    const std::size_t point = name.rfind('.');
    if (point == String::npos)
        name += "." + extension;
    else
        name.replace(point + 1, String::npos, extension);
}

String Path::GetRoot() const
{
    if (m_components.empty())
        return "./";
    String root = m_components.front();
    EndWithSlash(root);
    return root;
}

String Path::GetRelativePath(const String& other) const
{
    if (!m_isDirectory || m_components.empty())
        throw PathSyntaxException(kNotADirectoryNorFile);
    return MakeRelative(NormalizeSeparators(other, '/'), ToString());
}

String Path::GetRelativePath(const Path& other) const { return GetRelativePath(other.ToString()); }

String Path::GetRelativeToCurrentDir() const
{
    return MakeRelative(ToString(), FileManager::GetInstance().GetCurrentDir());
}

String Path::GetShortString(std::size_t maxLength) const
{
    const String full = ToString();
    const std::size_t count = m_components.size();
    if (count <= 2 || full.size() <= maxLength)
        return full;
    std::size_t sum = m_components.front().size() + m_components.back().size();
    std::size_t kept = 1;
    while (sum < maxLength && kept < count - 1)
        sum += m_components[kept++].size();
    if (sum >= maxLength && kept > 1)
        --kept;
    String shortened = JoinComponents(StringVector(m_components.begin(), m_components.begin() + kept), false, true);
    EndWithSlash(shortened);
    shortened += ".../" + m_components.back();
    if (m_isDirectory)
        shortened += "/";
    return shortened;
}

String Path::MakeTempFileName() const
{
    static constexpr char kDigits[] = "0123456789";
    static constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937 random{std::random_device{}()};

    const String directory = GetDirectory();
    String candidate;
    for (int attempt = 0; attempt < 256; ++attempt) {
        candidate = directory;
        const std::size_t length = random() % 6 + 3;
        for (std::size_t i = 0; i < length; ++i) {
            switch (random() % 3) {
            case 0:
                candidate.push_back(kDigits[random() % 10]);
                break;
            case 1:
                candidate.push_back(kUpper[random() % 26]);
                break;
            default:
                candidate.push_back(kLower[random() % 26]);
                break;
            }
        }
        candidate += ".tmp";
        if (!Exists(candidate))
            break;
    }
    return candidate;
}

bool Path::IsAbsolute(const String& text)
{
    return !text.empty() && (IsSeparator(text[0]) || (text.size() > 1 && text[1] == ':'));
}

String Path::NormalizeSeparators(const String& text, char separator)
{
    String normalized;
    normalized.reserve(text.size());
    for (char c : text) {
        if (separator == '/' ? c == '\\' : c == '/')
            c = separator;
        if (c == separator && !normalized.empty() && normalized.back() == separator)
            continue;
        normalized.push_back(c);
    }
    return normalized;
}

std::size_t Path::SplitComponents(StringVector& out, const String& text, bool includeLast)
{
    out.clear();
    for (auto& piece : StringUtil::Split(text, "/\\", false))
        if (piece != ".")
            out.push_back(std::move(piece));
    if (!includeLast && !out.empty())
        out.pop_back();
    return out.size();
}

String Path::JoinComponents(const StringVector& components, bool isDirectory, bool includeLast)
{
    const std::size_t used = includeLast || components.empty() ? components.size() : components.size() - 1;
    if (used == 0)
        return "./";
    String joined;
    for (std::size_t i = 0; i < used; ++i) {
        if (i > 0 && components[i - 1] != "/")
            joined += "/";
        joined += components[i];
    }
    if (isDirectory)
        EndWithSlash(joined);
    return joined;
}

String Path::MakeRelative(const String& target, const String& base)
{
    StringVector targetPieces;
    StringVector basePieces;
    SplitComponents(targetPieces, target, true);
    SplitComponents(basePieces, base, true);
    if (DriveOf(targetPieces) != DriveOf(basePieces))
        return target;

    std::size_t common = 0;
    while (common < targetPieces.size() && common < basePieces.size() &&
           targetPieces[common] == basePieces[common])
        ++common;
    if (common == targetPieces.size() && common == basePieces.size())
        return "./";

    StringVector way;
    for (std::size_t i = common; i < basePieces.size(); ++i)
        way.push_back("..");
    way.insert(way.end(), targetPieces.begin() + common, targetPieces.end());
    return StringUtil::Join(way, "/");
}

} // namespace Tamsel
