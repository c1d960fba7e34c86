#include "assistant/gui/widgets/StartupBoxes.h"

#include <wx/msgdlg.h>

#include <utility>

void StartupBoxes::Add(const wxString& message, const wxString& caption, long style)
{
    m_boxes.push_back({message, caption, style});
}

void StartupBoxes::ShowOver(wxWindow* window)
{
    for (const SBox& box : std::exchange(m_boxes, {}))
        wxMessageBox(box.message, box.caption, box.style, window);
}
