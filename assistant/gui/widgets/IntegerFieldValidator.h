#pragma once

#include <wx/validate.h>

// Binds a text field to an int member, as the generic validator does, except that a typed number
// beyond the int range is held at the nearest end instead of wrapping to some other value. The text
// is read as the tuning editor reads its numbers: the leading whole number, 0 without digits.
class IntegerFieldValidator : public wxValidator {
public:
    explicit IntegerFieldValidator(int* value) : m_value(value) {}
    IntegerFieldValidator(const IntegerFieldValidator& other) : wxValidator(), m_value(other.m_value)
    {
        Copy(other);
    }

    wxObject* Clone() const override { return new IntegerFieldValidator(*this); }
    // Every text is accepted: what is not a number reads as 0.
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    int* m_value;
};
