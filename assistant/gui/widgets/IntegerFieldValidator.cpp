#include "assistant/gui/widgets/IntegerFieldValidator.h"

#include "assistant/gui/widgets/MyListModel.h"

#include <wx/textctrl.h>

bool IntegerFieldValidator::TransferToWindow()
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !m_value)
        return false;
    // SetValue, not ChangeValue: the field reports the change like a typed one, and the window's
    // handler tells the two apart by its reloading flag.
    field->SetValue(wxString::Format("%d", *m_value));
    return true;
}

bool IntegerFieldValidator::TransferFromWindow()
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !m_value)
        return false;
    *m_value = MyListModel::LeadingWholeNumber(field->GetValue());
    return true;
}
