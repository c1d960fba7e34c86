#pragma once

// Support for the account dialogs' tests: a registry of their own and the expectation of an error
// box with its exact text.

#include "assistant/settings/ApplicationServices.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace AccountTest {

using Values = std::map<std::string, Platform::RegValue>;

// A registry of its own, installed for the process while it lives, holding the program's key with
// the given values (none: no key at all).
class ScratchRegistry {
public:
    explicit ScratchRegistry(const std::optional<Values>& programKey = Values{});

    // Every value of every key, by its full name ("Software\Orvane\Quillfern\Account").
    Values Everything() const;
    bool ProgramKeyExists() const;

private:
    Platform::MemoryRegistryStore m_store;
    Platform::ScopedRegistry m_installed{m_store};
};

// The full name of a value of the program's key.
std::string Program(const char* value);

// An error box ("Error", OK button, error icon) with exactly this text, answered with OK.
class ExpectErrorBox : public wxExpectModalBase<wxMessageDialog, ExpectErrorBox> {
public:
    explicit ExpectErrorBox(const wxString& message) : m_message(message) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override;
    wxString GetDefaultDescription() const override;

private:
    wxString m_message;
};

} // namespace AccountTest
