#include "assistant/gui/widgets/ProgramIcon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr int kSize = 32;

// A green disc with a white quill leaning across it.
wxBitmap DrawIcon()
{
    wxBitmap canvas(kSize, kSize, 24);
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(20, 90, 40), 2));
        dc.SetBrush(wxBrush(wxColour(40, 150, 70)));
        dc.DrawEllipse(1, 1, kSize - 2, kSize - 2);
        dc.SetPen(wxPen(*wxWHITE, 3));
        dc.DrawLine(9, 24, 24, 8);
        dc.SetPen(wxPen(*wxWHITE, 1));
        for (int step = 0; step < 4; ++step)
            dc.DrawLine(13 + 3 * step, 20 - 3 * step, 18 + 3 * step, 22 - 3 * step);
    }
    wxImage image = canvas.ConvertToImage();
    // Everything outside the disc is transparent.
    image.InitAlpha();
    const double radius = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - radius;
            const double dy = y - radius;
            image.SetAlpha(x, y, dx * dx + dy * dy <= radius * radius ? 255 : 0);
        }
    }
    return wxBitmap(image);
}

} // namespace

wxIcon ProgramIcon()
{
    wxIcon icon;
    icon.CopyFromBitmap(DrawIcon());
    return icon;
}
