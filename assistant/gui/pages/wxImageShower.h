#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class wxDC;

// The live view: a plain child window that owns one picture and paints it over its background
// colour, shrunk to fit with its proportions kept but never enlarged, in its top-left corner. The
// window paints its whole area itself, through a buffer, so the system never erases it first and
// nothing flickers. Main thread only.
class wxImageShower : public wxWindow {
public:
    // An uncreated window, for the toolkit's creation by class name.
    wxImageShower() = default;
    // The name comes third, unlike the toolkit's own window constructors.
    wxImageShower(wxWindow* parent, wxWindowID id, const wxString& name,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0);

    // Takes the picture over (none: the view becomes empty) and repaints the whole view.
    void SetBitmap(std::unique_ptr<wxBitmap> bitmap);
    const wxBitmap* GetBitmap() const { return m_bitmap.get(); }

    // Shows a frame (as CreateBitmapFromData reads it) and repaints. The picture is made at the
    // size the view shows it (its area in the client area, or the frame's size while the view has
    // no area) and written over by the next frame of that size, so a stream of frames reuses one
    // bitmap.
    // False, with the picture unchanged, for a frame that cannot become one.
    bool ShowFrame(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* data,
                   std::size_t size);

    // Draws the view as a paint does, for a client area of the size: the background colour, then
    // the picture in its area.
    void Draw(wxDC& dc, const wxSize& client) const;

    // Where a picture goes in a client area: at its own size when it fits, else scaled by the
    // smaller of the two ratios (single precision, sizes truncated); always at 0, 0.
    static wxRect PictureArea(const wxSize& client, const wxSize& picture);

    // A 32-bit bitmap of a frame: rows from the top, each row padded to whole 32-bit words, each
    // pixel's first three bytes blue, green and red; alpha 255 everywhere. None, with the Error line
    // "Invalid data!", for a size of 0 or less, no data, bits per pixel other than 24 or 32, or fewer
    // bytes than the rows need; none without a line when the bitmap cannot be made.
    static std::unique_ptr<wxBitmap> CreateBitmapFromData(std::int32_t width, std::int32_t height,
                                                          std::int32_t bitsPerPixel, const void* data,
                                                          std::size_t size);

private:
    // Whether a frame's rows can be read: "Invalid data!" when not.
    static bool CanRead(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* data,
                        std::size_t size);
    // The frame's pixels into a bitmap of its size or smaller (shrunk by averaging); false when
    // the bitmap's pixels cannot be reached.
    static bool CopyPixels(wxBitmap& bitmap, const wxSize& frame, std::int32_t bitsPerPixel, const void* data);

    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<wxBitmap> m_bitmap;

    wxDECLARE_DYNAMIC_CLASS(wxImageShower);
    wxDECLARE_EVENT_TABLE();
};
