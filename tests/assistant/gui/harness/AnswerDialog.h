#pragma once

#include <wx/testing.h>

#include <functional>
#include <utility>

namespace GuiTest {

// Answers a modal run of the dialog: looks at what the caller filled in, may change the members
// as the player would, and returns the dialog's result.
template <class Dialog>
class AnswerDialog : public wxExpectModalBase<Dialog, AnswerDialog<Dialog>> {
public:
    explicit AnswerDialog(std::function<int(Dialog&)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return m_answer(*dialog); }

private:
    std::function<int(Dialog&)> m_answer;
};

} // namespace GuiTest
