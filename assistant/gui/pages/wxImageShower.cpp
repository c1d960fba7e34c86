#include "assistant/gui/pages/wxImageShower.h"

#include "engine/log/Logging.h"

#include <wx/dcbuffer.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(wxImageShower, wxWindow);

wxBEGIN_EVENT_TABLE(wxImageShower, wxWindow)
    EVT_PAINT(wxImageShower::OnPaint)
wxEND_EVENT_TABLE()

wxImageShower::wxImageShower(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos,
                             const wxSize& size, long style)
{
    // The background style must be chosen before the native window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, name);
}

void wxImageShower::SetBitmap(std::unique_ptr<wxBitmap> bitmap)
{
    m_bitmap = std::move(bitmap);
    Refresh(true);
}

wxRect wxImageShower::PictureArea(const wxSize& client, const wxSize& picture)
{
    if (picture.x <= 0 || picture.y <= 0)
        return {};
    const float scale = std::min(static_cast<float>(client.x) / static_cast<float>(picture.x),
                                 static_cast<float>(client.y) / static_cast<float>(picture.y));
    if (scale >= 1.0f)
        return {wxPoint(0, 0), picture};
    return {0, 0, static_cast<int>(static_cast<float>(picture.x) * scale),
            static_cast<int>(static_cast<float>(picture.y) * scale)};
}

void wxImageShower::Draw(wxDC& dc, const wxSize& client) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (!m_bitmap || !m_bitmap->IsOk())
        return;
    const wxSize picture = m_bitmap->GetSize();
    const wxRect area = PictureArea(client, picture);
    // A scale of zero would leave the DC unusable for whatever draws after us.
    if (area.IsEmpty())
        return;
    // The picture is only read here: a memory DC on it would let the toolkit think it may be
    // drawn into and make it convert the picture's pixels back and forth on every frame.
    double scaleX = 1;
    double scaleY = 1;
    dc.GetUserScale(&scaleX, &scaleY);
    dc.SetUserScale(scaleX * area.width / picture.x, scaleY * area.height / picture.y);
    dc.DrawBitmap(*m_bitmap, 0, 0, false);
    dc.SetUserScale(scaleX, scaleY);
}

void wxImageShower::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

namespace {

std::int64_t RowStride(std::int32_t width, std::int32_t bitsPerPixel)
{
    return ((static_cast<std::int64_t>(width) * bitsPerPixel + 31) >> 5) * 4;
}

} // namespace

bool wxImageShower::ShowFrame(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* data,
                              std::size_t size)
{
    if (!CanRead(width, height, bitsPerPixel, data, size))
        return false;
    const wxSize frame(width, height);
    // Only what the view can show is converted: the picture is made at its shown size, so the
    // paint draws it unscaled. A view without an area yet keeps the frame's own size.
    wxSize shown = PictureArea(GetClientSize(), frame).GetSize();
    if (shown.x <= 0 || shown.y <= 0)
        shown = frame;
    if (!m_bitmap || !m_bitmap->IsOk() || m_bitmap->GetSize() != shown) {
        auto bitmap = std::make_unique<wxBitmap>(shown, 32);
        if (!bitmap->IsOk())
            return false;
        m_bitmap = std::move(bitmap);
    }
    if (!CopyPixels(*m_bitmap, frame, bitsPerPixel, data))
        return false;
    // The paint covers the whole view itself: no erase.
    Refresh(false);
    return true;
}

bool wxImageShower::CanRead(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* data,
                            std::size_t size)
{
    const bool valid = width > 0 && height > 0 && data && (bitsPerPixel == 24 || bitsPerPixel == 32) &&
                       static_cast<std::uint64_t>(size) >=
                           static_cast<std::uint64_t>(RowStride(width, bitsPerPixel) * height);
    if (!valid)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Invalid data!");
    return valid;
}

std::unique_ptr<wxBitmap> wxImageShower::CreateBitmapFromData(std::int32_t width, std::int32_t height,
                                                              std::int32_t bitsPerPixel, const void* data,
                                                              std::size_t size)
{
    if (!CanRead(width, height, bitsPerPixel, data, size))
        return nullptr;
    auto bitmap = std::make_unique<wxBitmap>(width, height, 32);
    if (!bitmap->IsOk() || !CopyPixels(*bitmap, wxSize(width, height), bitsPerPixel, data))
        return nullptr;
    return bitmap;
}

namespace {

// Where each of `cells` cells starts among `length` source pixels (cells <= length), and after the
// last one `length`: every cell covers at least one pixel.
std::vector<std::int32_t> CellStarts(std::int32_t length, std::int32_t cells)
{
    std::vector<std::int32_t> starts(static_cast<std::size_t>(cells) + 1);
    for (std::int32_t cell = 0; cell <= cells; ++cell)
        starts[static_cast<std::size_t>(cell)] =
            static_cast<std::int32_t>(static_cast<std::int64_t>(cell) * length / cells);
    return starts;
}

} // namespace

bool wxImageShower::CopyPixels(wxBitmap& bitmap, const wxSize& frame, std::int32_t bitsPerPixel, const void* data)
{
    wxAlphaPixelData pixels(bitmap);
    if (!pixels)
        return false;
    const wxSize picture = bitmap.GetSize();
    const std::int64_t stride = RowStride(frame.x, bitsPerPixel);
    const auto* source = static_cast<const unsigned char*>(data);
    const int step = bitsPerPixel / 8;
    // Each picture pixel is the mean (rounded) of the frame's pixels it covers, so a shrunk frame keeps its
    // thin lines and small digits readable.
    const std::vector<std::int32_t> columns = CellStarts(frame.x, picture.x);
    const std::vector<std::int32_t> rows = CellStarts(frame.y, picture.y);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(picture.x) * 3);
    std::vector<float> perColumn(static_cast<std::size_t>(picture.x));
    for (std::int32_t x = 0; x < picture.x; ++x)
        perColumn[static_cast<std::size_t>(x)] = 1.0f / static_cast<float>(columns[x + 1] - columns[x]);
    wxAlphaPixelData::Iterator row(pixels);
    for (std::int32_t y = 0; y < picture.y; ++y, row.OffsetY(pixels, 1)) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (std::int32_t frameY = rows[y]; frameY < rows[y + 1]; ++frameY) {
            const unsigned char* in = source + frameY * stride;
            std::uint32_t* sum = sums.data();
            for (std::int32_t x = 0; x < picture.x; ++x, sum += 3) {
                for (std::int32_t frameX = columns[x]; frameX < columns[x + 1]; ++frameX, in += step) {
                    sum[0] += in[0];
                    sum[1] += in[1];
                    sum[2] += in[2];
                }
            }
        }
        const float perRow = 1.0f / static_cast<float>(rows[y + 1] - rows[y]);
        const std::uint32_t* sum = sums.data();
        wxAlphaPixelData::Iterator out = row;
        for (std::int32_t x = 0; x < picture.x; ++x, ++out, sum += 3) {
            // A multiplication per pixel instead of three divisions: the mean, rounded.
            const float perPixel = perRow * perColumn[static_cast<std::size_t>(x)];
            out.Blue() = static_cast<unsigned char>(static_cast<float>(sum[0]) * perPixel + 0.5f);
            out.Green() = static_cast<unsigned char>(static_cast<float>(sum[1]) * perPixel + 0.5f);
            out.Red() = static_cast<unsigned char>(static_cast<float>(sum[2]) * perPixel + 0.5f);
            out.Alpha() = 255;
        }
    }
    return true;
}
