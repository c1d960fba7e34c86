#include "assistant/gui/widgets/IntegerFieldValidator.h"

#include "assistant/gui/widgets/MyListModel.h"

#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(IntegerFieldValidator, wxValidator)
    EVT_KILL_FOCUS(IntegerFieldValidator::OnKillFocus)
wxEND_EVENT_TABLE()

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
    const auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !m_value)
        return false;
    *m_value = HeldNumber(*field);
    return true;
}

void IntegerFieldValidator::SetRange(std::int64_t lowest, std::int64_t highest)
{
    const auto toInt = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    };
    m_lowest = toInt(lowest);
    m_highest = toInt(highest);
}

void IntegerFieldValidator::ShowHeldNumber()
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field)
        return;
    const wxString held = wxString::Format("%d", HeldNumber(*field));
    if (field->GetValue() != held)
        field->ChangeValue(held);
}

int IntegerFieldValidator::HeldNumber(const wxTextCtrl& field) const
{
    return std::clamp(MyListModel::LeadingWholeNumber(field.GetValue()), m_lowest, m_highest);
}

void IntegerFieldValidator::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    ShowHeldNumber();
}
