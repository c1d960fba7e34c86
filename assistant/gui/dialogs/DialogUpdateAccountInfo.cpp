#include "assistant/gui/dialogs/DialogUpdateAccountInfo.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

DialogUpdateAccountInfo::DialogUpdateAccountInfo(wxWindow* parent, wxWindowID id,
                                                 const wxString& title, const wxPoint& pos,
                                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = FlexGrid(3);
    m_textQQ = AddTextRow(this, grid, m_labelQQ, _("QQ:"), &_qq);
    m_noteQQ = AddNote(this, grid, wxEmptyString);
    m_textEmail = AddTextRow(this, grid, m_labelEmail, _("Email:"), &_email);
    m_noteEmail = AddNote(this, grid, wxEmptyString);
    m_textCurrentPassword = AddTextRow(this, grid, m_labelCurrentPassword,
                                       _("Current Password:"), &_currentPassword, wxTE_PASSWORD);
    m_noteCurrentPassword = AddNote(this, grid, _("(For Authentication)"));
    m_textRegisterDate = AddTextRow(this, grid, m_labelRegisterDate, _("Register Date:"),
                                    &_registerDate, wxTE_READONLY);
    m_noteRegisterDate = AddNote(this, grid, wxEmptyString);
    m_textLastLoginDate = AddTextRow(this, grid, m_labelLastLoginDate, _("Last Login Date:"),
                                     &_lastLoginDate, wxTE_READONLY);
    m_noteLastLoginDate = AddNote(this, grid, wxEmptyString);
    m_textLastLoginIP = AddTextRow(this, grid, m_labelLastLoginIP, _("Last Login IP:"),
                                   &_lastLoginIP, wxTE_READONLY);
    m_noteLastLoginIP = AddNote(this, grid, wxEmptyString);

    m_buttonUpdate = new wxButton(this, ID_DIALOG_UPDATE_ACCOUNT_INFO, _("Update"));
    FinishAccountDialog(this, grid, m_buttonUpdate);

    m_buttonUpdate->Connect(wxEVT_BUTTON,
                            wxCommandEventHandler(DialogUpdateAccountInfo::OnButtonClickUpdate),
                            nullptr, this);
}

DialogUpdateAccountInfo::~DialogUpdateAccountInfo()
{
    m_buttonUpdate->Disconnect(wxEVT_BUTTON,
                               wxCommandEventHandler(DialogUpdateAccountInfo::OnButtonClickUpdate),
                               nullptr, this);
}
