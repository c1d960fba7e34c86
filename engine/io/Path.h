#pragma once

#include "engine/core/Object.h"
#include "engine/text/StringUtil.h"

#include <cstddef>

namespace Tamsel {

// A file or directory path as a list of components with "/" between them. The first component of
// an absolute path is "/" or a drive such as "C:". Relative texts are resolved against the file
// manager's current directory, which it takes once when it is built.
class Path : public Object {
public:
    // The current directory.
    Path();
    Path(const String& text, bool isDirectory);
    Path(const Path& other);
    Path& operator=(const Path& other);

    // Appends a relative text; ".." removes a component but never the first one. Throws
    // InvalidArgumentException for an absolute text and PathSyntaxException on a file path.
    String Append(const String& text, bool isDirectory, bool includeLast);
    String GetAppended(const String& text, bool isDirectory, bool includeLast) const;

    String ToString() const;
    String GetDirectory() const;
    // The file name parts throw PathSyntaxException on a directory path.
    String GetFileName() const;
    String GetExtension() const;
    String GetBaseName() const;
    void SetExtension(const String& extension);
    String GetRoot() const;
    // The way from this directory to the other path, "./" when they are the same.
    String GetRelativePath(const String& other) const;
    String GetRelativePath(const Path& other) const;
    String GetRelativeToCurrentDir() const;
    // Keeps the first and the last component and as many in between as fit, with "/.../" for the
    // rest.
    String GetShortString(std::size_t maxLength) const;
    // A name of 3 to 8 random letters and digits with ".tmp", in this path's directory, that does
    // not exist yet.
    String MakeTempFileName() const;

    bool IsDirectory() const { return m_isDirectory; }
    const StringVector& GetComponents() const { return m_components; }

    static bool IsAbsolute(const String& text);
    // With '/' every backslash becomes '/', with any other separator every '/' becomes it; then
    // runs of the separator shrink to one.
    static String NormalizeSeparators(const String& text, char separator);
    // Cuts at '/' and '\', drops empty and "." pieces (".." stays), and the last piece unless
    // includeLast. Returns the number of pieces.
    static std::size_t SplitComponents(StringVector& out, const String& text, bool includeLast);
    static String JoinComponents(const StringVector& components, bool isDirectory, bool includeLast);
    static String MakeRelative(const String& target, const String& base);

private:
    void _Parse(const String& text);
    void _RequireFile(const char* message) const;

    StringVector m_components;
    bool m_isDirectory = true;
};

} // namespace Tamsel
