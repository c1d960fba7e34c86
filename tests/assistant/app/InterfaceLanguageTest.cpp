#include "assistant/app/InterfaceLanguage.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/harness/MoCatalogue.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include <wx/translation.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

// Each interface language gets its catalogue from "locale" without the C locale changing; English
// needs none.
TEST(InterfaceLanguage, CataloguesLoadWithoutTheSystemLocale)
{
    TempFolder home;
    for (const char* catalogue : {"zh_CN", "ms_MY"}) {
        std::filesystem::create_directories(home / "locale" / catalogue);
        WriteBytes(home / "locale" / catalogue / (std::string(catalogue) + ".mo"),
                   GuiTest::MoCatalogue({{"Quillfern", std::string("Quillfern ") + catalogue}}));
    }
    GuiTest::ScopedWorkingDirectory inHome(home.Path());
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);

    const struct {
        std::int32_t language;
        bool loaded;
        const char* title;
    } cases[] = {
        {0, true, "Quillfern zh_CN"}, {1, true, "Quillfern"}, {2, false, "Quillfern"},
        {3, true, "Quillfern ms_MY"}, {7, true, "Quillfern"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallInterfaceLanguage(c.language), c.loaded) << c.language;
        EXPECT_EQ(wxGetTranslation("Quillfern"), c.title) << c.language;
        EXPECT_EQ(wxTranslations::Get() != nullptr, c.language == 0 || c.language == 2 || c.language == 3);
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cLocale);
    }
    InstallInterfaceLanguage(1);
}
