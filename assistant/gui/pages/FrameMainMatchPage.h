#pragma once

#include "assistant/gui/pages/FrameMainCombatPage.h"
#include "assistant/gui/pages/FrameMainForResourcesPage.h"
#include "assistant/gui/pages/FrameMainForTrophiesPage.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The Match/Combat page: its nested notebook with the For Resources, For Trophies and Combat
// sub-pages, and the page's own rows below it, visible whichever sub-page is shown.
struct FrameMainMatchPage : FrameMainForResourcesPage,
                            FrameMainForTrophiesPage,
                            FrameMainCombatPage {
    wxPanel* m_panelMatchCombat = nullptr;
    wxNotebook* m_notebookMatchCombat = nullptr;

    // Trophies and heroes
    wxCheckBox* m_checkKeepTrophiesBetween = nullptr;
    wxTextCtrl* m_textKeepTrophiesLow = nullptr;
    wxStaticText* m_labelKeepTrophiesPlus = nullptr;
    wxTextCtrl* m_textKeepTrophiesMargin = nullptr;
    wxCheckBox* m_checkPriorityUseKingQueen = nullptr;

    // Too many searches
    wxCheckBox* m_checkWhenMatchTimes = nullptr;
    wxTextCtrl* m_textMatchTimes = nullptr;
    wxChoice* m_choiceTooManyMatchesAction = nullptr;

    // Delay before the next search
    wxCheckBox* m_checkDelayNextSearch = nullptr;
    wxTextCtrl* m_textDelayNextSearch = nullptr;
    wxStaticText* m_labelBeforeNextSearch = nullptr;

    // Value members of the page's own rows (keys under match, the last two top-level).
    bool m_keepCupsBelow = false;
    int m_cupsBelow = 0;
    int m_cupsBelowUpperBound = 0;
    bool m_priorityUseKingQueen = false;
    bool m_restartCOC = false; // the switch of the too-many-searches rule
    int m_tooManyMatches = 0;
    // 0 "Return to Base", 1 "Restart COC Task"; the settings key is a bool, true for index 1.
    int m_atTooManySearches = 0;
    bool m_randomWait = false;
    int m_randomWaitSeconds = 0;
};
