#include "assistant/gui/dialogs/DialogLogin.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

DialogLogin::DialogLogin(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = FlexGrid(2);
    m_textAccount = AddTextRow(this, grid, m_labelAccount, _("Account:"), &_account);
    m_textPassword =
        AddTextRow(this, grid, m_labelPassword, _("Password:"), &_password, wxTE_PASSWORD);
    m_choiceServer = AddChoiceRow(this, grid, m_labelServer, _("Server:"), &_serverIndex);
    m_checkRememberAccount = BoundCheck(this, _("Remember Account Name"), &_rememberAccount);
    PlaceCentred(grid, m_checkRememberAccount);
    m_labelAttention =
        WithColour(Label(this, _("(Attention: Do NOT check this on public machine!)")), Colour::Red);
    PlaceCentred(grid, m_labelAttention);

    m_buttonLogin = new wxButton(this, ID_DIALOG_LOGIN, _("Login"));
    FinishAccountDialog(this, grid, m_buttonLogin);

    m_buttonLogin->Connect(wxEVT_BUTTON, wxCommandEventHandler(DialogLogin::OnButtonClickLogin),
                           nullptr, this);
}

DialogLogin::~DialogLogin()
{
    m_buttonLogin->Disconnect(wxEVT_BUTTON, wxCommandEventHandler(DialogLogin::OnButtonClickLogin),
                              nullptr, this);
}
