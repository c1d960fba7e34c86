#pragma once

#include "assistant/gui/dialogs/DialogAccountStats.h"

// The account statistics dialog: the totals of the robot's account record as they were when the
// dialog was made. The resource figures are shown in full; the two counts show their low 32 bits.
class GUIDialogAccountStats : public DialogAccountStats {
public:
    explicit GUIDialogAccountStats(wxWindow* parent);
};
