#include "platform/skin/Skin.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Platform;

TEST(Skin, AttachRemembersAnExistingSkinAndDetachForgetsIt)
{
    TempFolder folder;
    std::ofstream(folder / "black.she") << "skin";
    const std::u16string present = (folder / "black.she").u16string();
    const Tamsel::WString skin(present.begin(), present.end());

    EXPECT_EQ(SkinH_AttachEx(skin, u""), 1);
    EXPECT_EQ(SkinH_Attached(), skin);

    // A missing skin is refused and the attached one stays.
    EXPECT_EQ(SkinH_AttachEx(u"./data/skin/missing.she", u""), 0);
    EXPECT_EQ(SkinH_AttachEx(u"", u""), 0);
    EXPECT_EQ(SkinH_Attached(), skin);

    EXPECT_EQ(SkinH_Detach(), 1);
    EXPECT_EQ(SkinH_Attached(), u"");
}
