#pragma once

#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <vector>

// The value controls of the settings pages (Training, Match/Combat with its sub-pages, Upgrade,
// System) and the members they are bound to, by kind.
struct SettingsPagesBindings {
    template <typename Control, typename Value>
    struct Binding {
        Control* control;
        Value* member;
    };

    std::vector<Binding<wxCheckBox, bool>> checks;
    std::vector<Binding<wxChoice, int>> choices;
    std::vector<Binding<wxTextCtrl, int>> numbers;
    std::vector<Binding<wxTextCtrl, wxString>> strings;

    size_t Count() const { return checks.size() + choices.size() + numbers.size() + strings.size(); }

    static SettingsPagesBindings Of(ProbeFrame& frame);
};
