#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildRealtimePage()
{
    wxWindow* page = m_panelRealtime;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    m_imageShowerRealtime = new wxImageShower(page, ID_IMAGE_SHOWER_REALTIME, wxEmptyString,
                                              wxDefaultPosition, wxDefaultSize, 0);
    m_imageShowerRealtime->SetBackgroundColour(ColourOf(Colour::ButtonText));
    pageSizer->Add(m_imageShowerRealtime, 1, wxALL | wxEXPAND, kBorder);

    m_listLog = new wxListCtrl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    m_listLog->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_TELETYPE,
                              wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The list is dark (window-text background); rows the subclass leaves uncoloured must still
    // read, so the text takes the window colour.
    m_listLog->SetBackgroundColour(ColourOf(Colour::WindowText));
    m_listLog->SetForegroundColour(ColourOf(Colour::Window));
    pageSizer->Add(m_listLog, 1, wxALL | wxEXPAND, kBorder);

    page->SetSizer(pageSizer);
}
