#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/ffile.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The characters of the text that no font holds among those the toolkit falls back on for the
// face in that language: the toolkit draws each of them as a box. The toolkit's text layout asks
// fontconfig the same question, for the font sorted by preference, trimmed to those that add
// characters.
wxString CharactersWithoutGlyph(const wxString& face, const char* language, const wxString& text)
{
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.utf8_str().data()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcCharSet* covered = nullptr;
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern.get(), FcTrue, &covered, &result);
    wxString missing;
    for (const wxUniChar character : text) {
        if (character.GetValue() > ' ' && (!covered || !FcCharSetHasChar(covered, character.GetValue())) &&
            missing.Find(character) == wxNOT_FOUND)
            missing += character;
    }
    if (covered)
        FcCharSetDestroy(covered);
    if (fonts)
        FcFontSetDestroy(fonts);
    return missing;
}

wxString ReadUtf8(const char* path)
{
    wxFFile file(path, "rb");
    wxString text;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvUTF8)) << path;
    return text;
}

} // namespace

// The default interface language is Simplified Chinese: the toolkit's font must find a glyph for
// every character of the Chinese help pages, the texts most rich in characters the program shows.
TEST(ChineseText, TheInterfaceFontHasAGlyphForEveryCharacter)
{
    const wxString face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    ASSERT_FALSE(face.empty());
    const struct {
        const char* page;
        const char* language;
    } pages[] = {{"data/res/Help_cn.html", "zh-cn"}, {"data/res/Help_cht.html", "zh-tw"}};
    for (const auto& [page, language] : pages) {
        const wxString text = ReadUtf8(page);
        ASSERT_FALSE(text.empty()) << page;
        EXPECT_EQ(CharactersWithoutGlyph(face, language, text).utf8_string(), "")
            << page << " in \"" << face.utf8_string() << "\"";
    }
}
