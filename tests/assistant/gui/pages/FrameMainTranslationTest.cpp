#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"
#include "tests/assistant/gui/widgets/MarkingCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GuiTest::WindowPtr;

// With a catalogue that translates every text, the window shows no text untranslated: nothing
// bypasses the catalogue.
TEST(FrameMainTranslation, EveryTextPassesThroughTheCatalogue)
{
    std::vector<wxString> english;
    {
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        CollectTexts(&*frame, english);
    }
    ASSERT_GT(english.size(), 400u);

    std::vector<wxString> shown;
    {
        const ScopedMarkingCatalogue catalogue(english);
        ASSERT_TRUE(catalogue.Loaded());
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        CollectTexts(&*frame, shown);
    }

    ASSERT_EQ(shown.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(shown[i].utf8_string(), Marked(english[i]).utf8_string());
}
