#include "assistant/gui/pages/wxImageShower.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include "engine/log/MemoryLogListener.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using GuiTest::WindowPtr;

namespace {

// A frame whose pixel (x, y) has blue x, green y and red x + y, in rows padded to 32-bit words;
// a 32-bit pixel's fourth byte is 7 (it must not reach the alpha channel).
std::vector<unsigned char> Frame(int width, int height, int bitsPerPixel)
{
    const int stride = ((width * bitsPerPixel + 31) >> 5) * 4;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = &bytes[static_cast<std::size_t>(y * stride + x * bitsPerPixel / 8)];
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(y);
            pixel[2] = static_cast<unsigned char>(x + y);
            if (bitsPerPixel == 32)
                pixel[3] = 7;
        }
    }
    return bytes;
}

} // namespace

TEST(ImageShower, FramesOf24And32BitsBecomeOpaqueBitmaps)
{
    for (const int bitsPerPixel : {24, 32}) {
        // Width 5: a 24-bit row is 15 bytes, padded to 16.
        const std::vector<unsigned char> bytes = Frame(5, 3, bitsPerPixel);
        const auto bitmap = wxImageShower::CreateBitmapFromData(5, 3, bitsPerPixel, bytes.data(), bytes.size());
        ASSERT_TRUE(bitmap) << bitsPerPixel;
        EXPECT_EQ(bitmap->GetSize(), wxSize(5, 3));
        EXPECT_EQ(bitmap->GetDepth(), 32);
        const wxImage image = bitmap->ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(image.GetBlue(x, y), x);
                EXPECT_EQ(image.GetGreen(x, y), y);
                EXPECT_EQ(image.GetRed(x, y), x + y);
                EXPECT_EQ(image.GetAlpha(x, y), 255);
            }
        }
    }
}

// Nothing is read beyond the bytes given: run under AddressSanitizer, a short buffer that were
// read anyway would be reported.
TEST(ImageShower, FramesThatCannotBeReadAreRefused)
{
    const std::vector<unsigned char> full = Frame(5, 3, 24);
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        std::int32_t bitsPerPixel;
        std::size_t size;
        bool data;
    } cases[] = {
        {"width 0", 0, 3, 24, full.size(), true},
        {"negative height", 5, -3, 24, full.size(), true},
        {"no data", 5, 3, 24, full.size(), false},
        {"16 bits", 5, 3, 16, full.size(), true},
        {"8 bits", 5, 3, 8, full.size(), true},
        {"48 bits", 5, 3, 48, full.size(), true},
        {"one byte short", 5, 3, 24, full.size() - 1, true},
        {"rows unpadded", 5, 3, 24, 5 * 3 * 3, true},
        {"32-bit rows of a 24-bit size", 5, 3, 32, full.size(), true},
        {"a huge height", 5, 1 << 30, 24, full.size(), true},
    };
    for (const Case& c : cases) {
        // An exactly sized copy, so that a read past the size would leave the allocation.
        std::vector<unsigned char> bytes(full.begin(), full.begin() + static_cast<long>(std::min(c.size, full.size())));
        Tamsel::ScopedLogCapture log;
        EXPECT_FALSE(wxImageShower::CreateBitmapFromData(c.width, c.height, c.bitsPerPixel,
                                                         c.data ? bytes.data() : nullptr, c.size))
            << c.what;
        EXPECT_TRUE(log.Contains("Invalid data!")) << c.what;
    }
}

TEST(ImageShower, PicturesShrinkToFitButNeverGrow)
{
    const wxSize screenshot(800, 666);
    const struct {
        wxSize client;
        wxSize shown;
    } cases[] = {
        {{1000, 800}, {800, 666}}, {{800, 666}, {800, 666}}, {{400, 600}, {400, 333}},
        {{800, 333}, {400, 333}},  {{1, 1}, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxImageShower::PictureArea(c.client, screenshot), wxRect(wxPoint(0, 0), c.shown))
            << c.client.x << "x" << c.client.y;
}

// What a paint draws: the picture in its area at the top left, the background colour around it.
TEST(ImageShower, PaintDrawsThePictureOverTheBackground)
{
    WindowPtr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "view"));
    auto* view = new wxImageShower(frame.get(), 1048, wxEmptyString);
    const wxColour background(0, 0, 128);
    const wxColour picture(10, 200, 30);
    view->SetBackgroundColour(background);
    wxImage solid(800, 666);
    solid.SetRGB(wxRect(0, 0, 800, 666), picture.Red(), picture.Green(), picture.Blue());
    view->SetBitmap(std::make_unique<wxBitmap>(solid));

    for (const wxSize client : {wxSize(1000, 800), wxSize(400, 600), wxSize(800, 333)}) {
        SCOPED_TRACE(testing::Message() << client.x << "x" << client.y);
        const wxRect area = wxImageShower::PictureArea(client, wxSize(800, 666));
        wxBitmap target(client, 24);
        {
            wxMemoryDC dc(target);
            view->Draw(dc, client);
        }
        const wxImage drawn = target.ConvertToImage();
        const auto at = [&drawn](int x, int y) { return wxColour(drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y)); };
        EXPECT_EQ(at(0, 0), picture);
        EXPECT_EQ(at(area.width - 1, area.height - 1), picture);
        if (area.width < client.x) {
            EXPECT_EQ(at(area.width, 0), background);
        }
        if (area.height < client.y) {
            EXPECT_EQ(at(0, area.height), background);
        }
        EXPECT_EQ(at(client.x - 1, client.y - 1), background);
    }

    // Without a picture the whole view is background.
    view->SetBitmap(nullptr);
    EXPECT_EQ(view->GetBitmap(), nullptr);
    wxBitmap target(wxSize(50, 40), 24);
    {
        wxMemoryDC dc(target);
        view->Draw(dc, wxSize(50, 40));
    }
    const wxImage empty = target.ConvertToImage();
    EXPECT_EQ(wxColour(empty.GetRed(25, 20), empty.GetGreen(25, 20), empty.GetBlue(25, 20)), background);
}

// A frame larger than the view becomes a picture of the size the view shows, each of its pixels
// the mean of the frame's pixels it covers; a frame that fits keeps its size.
TEST(ImageShower, AFrameIsConvertedAtTheSizeTheViewShowsIt)
{
    WindowPtr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "view"));
    auto* view = new wxImageShower(frame.get(), 1048, wxEmptyString);
    view->SetSize(40, 40);
    // Stripes one pixel wide: blue on odd columns, green on odd rows.
    const int width = 80;
    const int height = 66;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = &bytes[static_cast<std::size_t>((y * width + x) * 4)];
            pixel[0] = x % 2 ? 200 : 0;
            pixel[1] = y % 2 ? 100 : 0;
            pixel[2] = 50;
        }
    }
    ASSERT_TRUE(view->ShowFrame(width, height, 32, bytes.data(), bytes.size()));
    ASSERT_EQ(view->GetBitmap()->GetSize(), wxImageShower::PictureArea(wxSize(40, 40), wxSize(width, height)).GetSize());
    ASSERT_EQ(view->GetBitmap()->GetSize(), wxSize(40, 33));
    const wxImage shrunk = view->GetBitmap()->ConvertToImage();
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(39, 32), wxPoint(17, 9)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        EXPECT_EQ(shrunk.GetBlue(at.x, at.y), 100);
        EXPECT_EQ(shrunk.GetGreen(at.x, at.y), 50);
        EXPECT_EQ(shrunk.GetRed(at.x, at.y), 50);
    }

    const std::vector<unsigned char> small = Frame(30, 20, 32);
    ASSERT_TRUE(view->ShowFrame(30, 20, 32, small.data(), small.size()));
    EXPECT_EQ(view->GetBitmap()->GetSize(), wxSize(30, 20));
    EXPECT_EQ(view->GetBitmap()->ConvertToImage().GetRed(29, 19), 29 + 19);
}

TEST(ImageShower, TheToolkitCanMakeOneByItsClassName)
{
    wxObject* made = wxCreateDynamicObject("wxImageShower");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<wxImageShower*>(made), nullptr);
    delete made;
}
