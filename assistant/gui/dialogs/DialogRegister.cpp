#include "assistant/gui/dialogs/DialogRegister.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

DialogRegister::DialogRegister(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = FlexGrid(3);
    const wxString findBack = _("(For find back account)");
    m_textAccount = AddTextRow(this, grid, m_labelAccount, _("*Account:"), &_account);
    m_noteAccount = AddNote(this, grid, _("(6-16 characters, allow only letters, numbers)"));
    m_textPassword =
        AddTextRow(this, grid, m_labelPassword, _("*Password:"), &_password, wxTE_PASSWORD);
    m_notePassword = AddNote(this, grid, wxEmptyString);
    m_textPasswordRetype = AddTextRow(this, grid, m_labelPasswordRetype, _("*Password Retype:"),
                                      &_passwordRetype, wxTE_PASSWORD);
    m_notePasswordRetype = AddNote(this, grid, wxEmptyString);
    m_textQQ = AddTextRow(this, grid, m_labelQQ, _("*QQ:"), &_qq);
    m_noteQQ = AddNote(this, grid, findBack);
    m_textEmail = AddTextRow(this, grid, m_labelEmail, _("*Email:"), &_email);
    m_noteEmail = AddNote(this, grid, findBack);
    m_choiceServer = AddChoiceRow(this, grid, m_labelServer, _("Server:"), &_serverIndex);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(grid, 1, wxEXPAND, 0);
    m_labelRequired = Label(this, _("Item with * is required."));
    Place(content, m_labelRequired, wxEXPAND);

    m_buttonRegister = new wxButton(this, ID_DIALOG_REGISTER, _("Register"));
    FinishAccountDialog(this, content, m_buttonRegister);

    m_buttonRegister->Connect(wxEVT_BUTTON,
                              wxCommandEventHandler(DialogRegister::OnButtonClickRegister), nullptr,
                              this);
}

DialogRegister::~DialogRegister()
{
    m_buttonRegister->Disconnect(wxEVT_BUTTON,
                                 wxCommandEventHandler(DialogRegister::OnButtonClickRegister),
                                 nullptr, this);
}
