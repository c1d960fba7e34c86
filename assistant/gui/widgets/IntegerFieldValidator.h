#pragma once

#include <wx/event.h>
#include <wx/validate.h>

class wxTextCtrl;

#include <cstdint>
#include <limits>

// Binds a text field to an int member, as the generic validator does, except that a typed number
// beyond the field's range is held at the nearest end of it instead of wrapping to some other value
// (the range is the int range unless the field is given one). The text is read as the tuning editor
// reads its numbers: the leading whole number, 0 without digits. A field the player leaves shows
// the number it holds.
class IntegerFieldValidator : public wxValidator {
public:
    explicit IntegerFieldValidator(int* value) : m_value(value) {}
    IntegerFieldValidator(const IntegerFieldValidator& other)
        : wxValidator(), m_value(other.m_value), m_lowest(other.m_lowest), m_highest(other.m_highest)
    {
        Copy(other);
    }

    wxObject* Clone() const override { return new IntegerFieldValidator(*this); }
    // Every text is accepted: what is not a number reads as 0.
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // Holds the field's number within lowest to highest from now on (a bound beyond the int range
    // is the int range's end).
    void SetRange(std::int64_t lowest, std::int64_t highest);
    // The field's text becomes the number it holds, without a change event: what it was typed as
    // has already been reported.
    void ShowHeldNumber();

private:
    int HeldNumber(const wxTextCtrl& field) const;
    void OnKillFocus(wxFocusEvent& event);

    int* m_value;
    int m_lowest = std::numeric_limits<int>::min();
    int m_highest = std::numeric_limits<int>::max();

    wxDECLARE_EVENT_TABLE();
};
