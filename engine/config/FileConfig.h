#pragma once

#include "engine/config/IConfig.h"
#include "engine/core/Object.h"

namespace Tamsel {

// An INI file: "[Section]" headers, "key = value" lines and "#" comments. Save writes the file back
// with its comments, sections in byte order of their names, and CR LF line ends. With
// [SelfConfig] SaveChanges = true in the file, destroying the object saves it.
class FileConfig : public IConfig, public Object {
public:
    enum LineKind { KIND_IGNORED = 0, KIND_COMMENT = 1, KIND_SECTION = 2, KIND_VALUE = 3 };

    struct SPair {
        String name;  // the key, or a comment's whole text from its '#'
        String value; // empty for comments
        int kind = KIND_VALUE;
    };
    using PairList = Vector<SPair>;

    FileConfig();
    ~FileConfig() override;

    bool GetBool(const char* section, const char* key, bool& out) override;
    bool GetInt(const char* section, const char* key, std::int32_t& out) override;
    bool GetFloat(const char* section, const char* key, float& out) override;
    bool GetString(const char* section, const char* key, String& out) override;

    void SetBool(const char* section, const char* key, bool value) override;
    void SetInt(const char* section, const char* key, std::int32_t value) override;
    void SetFloat(const char* section, const char* key, float value) override;
    void SetString(const char* section, const char* key, const String& value) override;

    // False only when the file cannot be opened; an empty file loads but leaves the object not
    // ready, so every getter fails.
    bool Load(const char* fileName) override;
    // Replaces the file whole. When it cannot be written, the old file is left as it was, the
    // object is no longer ready, and WriteFileException "Failed to save config file!" is thrown
    // with the cause after it.
    void Save() override;

    bool IsReady() const { return m_ready; }
    PairList GetSectionCopy(const char* section) const;
    // The section's own list, or an empty list when it is missing.
    const PairList& GetSectionPairs(const char* section);

    // Classifies one line (without its line end): KIND_IGNORED, KIND_COMMENT (name = the text from
    // '#'), KIND_SECTION (name = the header text) or KIND_VALUE (name = key, value).
    static int ParseLine(const String& line, String& name, String& value);

private:
    using SectionMap = Map<String, PairList>;

    static String _SectionName(const char* section);
    const SPair* _FindPair(const char* section, const char* key) const;
    void _SetFormatted(const char* section, const char* key, const char* format, ...);

    bool m_ready = false;
    bool m_saveOnDestroy = false;
    bool m_hasBom = false;
    String m_fileName;
    SectionMap m_sections;
    PairList m_emptyPairs;
};

} // namespace Tamsel
