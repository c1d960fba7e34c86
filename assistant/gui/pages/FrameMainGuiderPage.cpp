#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

namespace {

wxHyperlinkCtrl* GuideLink(wxWindow* parent, wxWindowID id, const wxString& label,
                           const char* url)
{
    return new wxHyperlinkCtrl(parent, id, label, wxString::FromUTF8(url), wxDefaultPosition,
                               wxDefaultSize, wxHL_DEFAULT_STYLE);
}

} // namespace

void FrameMain::BuildGuiderPage()
{
    wxWindow* page = m_panelGuider;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    auto* features = FlexGrid(3);
    const struct {
        wxStaticText*& label;
        wxString text;
    } captions[] = {
        {m_labelNoVirusTrojans, _("No Virus/Trojans")},
        {m_labelStableAndEfficient, _("Stable and Efficient")},
        {m_labelRapidUpdate, _("Rapid Update")},
        {m_labelAllWindowsSupport, _("All Windows Support")},
        {m_labelRealHiddenBackend, _("Real Hidden Backend")},
        {m_labelDoubleOpen, _("Double Open")},
    };
    for (const auto& caption : captions) {
        caption.label =
            WithColour(WithFont(Label(page, caption.text), Font::LargeBold), Colour::Orange);
        Place(features, caption.label);
    }
    pageSizer->Add(features, 0, wxEXPAND, 0);

    m_labelGuiderSpacer = Label(page, wxEmptyString);
    Place(pageSizer, m_labelGuiderSpacer);

    const struct {
        wxHyperlinkCtrl*& link;
        wxWindowID id;
        wxString label;
        const char* url;
    } links[] = {
        {m_linkBeginnersGuide, wxID_ANY, _("1. Beginner's Guide"),
         "https://forum.quillfern.example/beginners-guide"},
        {m_linkInstallBlueStacks, wxID_ANY, _("2. How to install BlueStacks 0.8.10.3101?"),
         "https://forum.quillfern.example/install-bluestacks"},
        {m_linkInstallKaoPuBlueStacks, wxID_ANY, _("3. How to install KaoPu BlueStacks?"),
         "https://forum.quillfern.example/install-kaopu-bluestacks"},
        {m_linkInstallAndUse, wxID_ANY, _("4. How to install and use Quillfern?"),
         "https://forum.quillfern.example/install-and-use"},
        {m_linkChineseClients, wxID_ANY,
         _("5. All you should know about the Chinese COC clients."),
         "https://forum.quillfern.example/chinese-clients"},
        {m_linkBlueStacksProblems, wxID_ANY,
         _("6. Common problems about installing and using BlueStacks."),
         "https://forum.quillfern.example/bluestacks-problems"},
        {m_linkCannotShrink, wxID_ANY, _("7. About 'Can not shrink with arrow keys'."),
         "https://forum.quillfern.example/shrink-with-arrow-keys"},
        {m_linkNetDisk, ID_LINK_NET_DISK, _("11. Baidu NetDisk"),
         "https://pan.quillfern.example/downloads"},
    };
    for (const auto& entry : links) {
        entry.link = GuideLink(page, entry.id, entry.label, entry.url);
        Place(pageSizer, entry.link);
    }
    m_linkNetDisk->SetHoverColour(ColourOf(Colour::InfoText));

    page->SetSizer(pageSizer);
}
