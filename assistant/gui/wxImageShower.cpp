#include "assistant/gui/wxImageShower.h"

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

std::unique_ptr<wxBitmap> wxImageShower::CreateBitmapFromData(std::int32_t width, std::int32_t height,
                                                              std::int32_t bitsPerPixel, const void* data,
                                                              std::size_t size)
{
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bitsPerPixel + 31) >> 5) * 4;
    const bool valid = width > 0 && height > 0 && data && (bitsPerPixel == 24 || bitsPerPixel == 32) &&
                       static_cast<std::uint64_t>(size) >= static_cast<std::uint64_t>(stride * height);
    if (!valid) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Invalid data!");
        return nullptr;
    }
    auto bitmap = std::make_unique<wxBitmap>(width, height, 32);
    if (!bitmap->IsOk())
        return nullptr;
    wxAlphaPixelData pixels(*bitmap);
    if (!pixels)
        return nullptr;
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
    return bitmap;
}
