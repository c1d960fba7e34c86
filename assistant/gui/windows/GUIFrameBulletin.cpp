#include "assistant/gui/windows/GUIFrameBulletin.h"

#include "assistant/gui/widgets/ProgramIcon.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/settings/ApplicationServices.h"

GUIFrameBulletin* g_frameBulletin = nullptr;

namespace {

enum EBulletinColumn : long {
    eReceivedTime,
    eMessage,
};

} // namespace

GUIFrameBulletin::GUIFrameBulletin(wxWindow* parent) : FrameBulletin(parent)
{
    SetIcon(ProgramIcon());
    _bulletinList->InsertColumn(eReceivedTime, _("Received Time"), wxLIST_FORMAT_LEFT, 140);
    _bulletinList->InsertColumn(eMessage, _("Message"), wxLIST_FORMAT_LEFT, 450);
    g_frameBulletin = this;
}

GUIFrameBulletin::~GUIFrameBulletin()
{
    if (g_frameBulletin == this)
        g_frameBulletin = nullptr;
}

GUIFrameBulletin* GUIFrameBulletin::Open()
{
    if (!g_frameBulletin)
        new GUIFrameBulletin(nullptr);
    g_frameBulletin->Show();
    g_frameBulletin->Raise();
    g_frameBulletin->UpdateBulletins();
    return g_frameBulletin;
}

void GUIFrameBulletin::UpdateBulletins()
{
    _bulletinList->DeleteAllItems();
    const ApplicationServices& app = ApplicationServices::getSingleton();
    wxString newestTime;
    wxString newestMessage;
    for (const SBulletinMsgItem& bulletin : app.bulletins) {
        newestTime = Utf8ToWxString(bulletin.receivedTime);
        newestMessage = Utf8ToWxString(bulletin.message);
        const long row = _bulletinList->InsertItem(_bulletinList->GetItemCount(), newestTime);
        _bulletinList->SetItem(row, eMessage, newestMessage);
    }
    if (!newestMessage.empty())
        _Show(newestTime, newestMessage);
}

void GUIFrameBulletin::OnClose(wxCloseEvent& event)
{
    // Kept for the next bulletin; only a close that cannot be refused destroys it.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    Hide();
    Lower();
}

void GUIFrameBulletin::OnListItemSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    _Show(_bulletinList->GetItemText(row, eReceivedTime), _bulletinList->GetItemText(row, eMessage));
}

void GUIFrameBulletin::_Show(const wxString& receivedTime, const wxString& message)
{
    _bulletinText->SetValue(receivedTime + "\n" + message);
}
