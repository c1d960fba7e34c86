#include "assistant/gui/pages/wxImageShower.h"

#include "engine/log/Logging.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>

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
    wxMemoryDC memory;
    memory.SelectObjectAsSource(*m_bitmap);
    if (area.GetSize() == picture)
        dc.Blit(0, 0, picture.x, picture.y, &memory, 0, 0, wxCOPY, false);
    else
        dc.StretchBlit(0, 0, area.width, area.height, &memory, 0, 0, picture.x, picture.y, wxCOPY, false);
    memory.SelectObject(wxNullBitmap);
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
    if (m_bitmap && m_bitmap->IsOk() && m_bitmap->GetSize() == wxSize(width, height)) {
        if (!CopyPixels(*m_bitmap, bitsPerPixel, data))
            return false;
    } else {
        std::unique_ptr<wxBitmap> bitmap = CreateBitmapFromData(width, height, bitsPerPixel, data, size);
        if (!bitmap)
            return false;
        m_bitmap = std::move(bitmap);
    }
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
    if (!bitmap->IsOk() || !CopyPixels(*bitmap, bitsPerPixel, data))
        return nullptr;
    return bitmap;
}

bool wxImageShower::CopyPixels(wxBitmap& bitmap, std::int32_t bitsPerPixel, const void* data)
{
    wxAlphaPixelData pixels(bitmap);
    if (!pixels)
        return false;
    const std::int32_t width = bitmap.GetWidth();
    const std::int32_t height = bitmap.GetHeight();
    const std::int64_t stride = RowStride(width, bitsPerPixel);
    const auto* source = static_cast<const unsigned char*>(data);
    const int step = bitsPerPixel / 8;
    wxAlphaPixelData::Iterator row(pixels);
    for (std::int32_t y = 0; y < height; ++y, row.OffsetY(pixels, 1)) {
        const unsigned char* in = source + y * stride;
        wxAlphaPixelData::Iterator out = row;
        for (std::int32_t x = 0; x < width; ++x, ++out, in += step) {
            out.Blue() = in[0];
            out.Green() = in[1];
            out.Red() = in[2];
            out.Alpha() = 255;
        }
    }
    return true;
}
