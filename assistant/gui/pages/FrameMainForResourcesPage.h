#pragma once

#include "assistant/gui/pages/FrameMainConnection.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The Match/Combat page's "For Resources" sub-page: matching targets by their loot, the skip
// rules, the discount during long searches and the defence values.
struct FrameMainForResourcesPage {
    wxPanel* m_panelForResources = nullptr;

    wxCheckBox* m_checkMatchResources = nullptr;
    wxStaticText* m_labelZeroIgnored = nullptr;
    wxStaticText* m_labelPriority = nullptr;
    wxChoice* m_choicePriority = nullptr;

    wxStaticText* m_labelResourcesSpacer1 = nullptr;
    wxStaticText* m_labelTrophiesRange = nullptr;
    wxTextCtrl* m_textResTrophiesLow = nullptr;
    wxStaticText* m_labelTrophiesRangeDash = nullptr;
    wxTextCtrl* m_textResTrophiesHigh = nullptr;

    wxStaticText* m_labelResourcesSpacer2 = nullptr;
    wxStaticText* m_labelActiveOpponent = nullptr;
    wxChoice* m_choiceConditionType = nullptr;
    wxCheckBox* m_checkSkipActive = nullptr;

    // Active opponents' thresholds
    wxStaticText* m_labelResourcesSpacer3 = nullptr;
    wxStaticText* m_labelActiveGoldPlusElixir = nullptr;
    wxTextCtrl* m_textGoldAndElixirMatch = nullptr;
    wxStaticText* m_labelActiveGoldAndElixir = nullptr;
    wxTextCtrl* m_textBothGoldAndElixirMatch = nullptr;
    wxStaticText* m_labelActiveDarkElixir = nullptr;
    wxTextCtrl* m_textDarkElixirMatch = nullptr;
    wxStaticText* m_labelResourcesSpacer4 = nullptr;
    wxStaticText* m_labelActiveGold = nullptr;
    wxTextCtrl* m_textGoldMatch = nullptr;
    wxStaticText* m_labelActiveElixir = nullptr;
    wxTextCtrl* m_textElixirMatch = nullptr;
    wxStaticText* m_labelActiveSkipDefense = nullptr;
    wxTextCtrl* m_textMaxBareValue = nullptr;

    // Inactive opponents
    wxStaticText* m_labelResourcesSpacer5 = nullptr;
    wxStaticText* m_labelInactiveOpponent = nullptr;
    wxCheckBox* m_checkSkipTooDeepCollectors = nullptr;
    wxTextCtrl* m_textBorderDistanceInActive = nullptr;
    wxCheckBox* m_checkAttackNewlyInActive = nullptr;
    wxStaticText* m_labelResourcesSpacer6 = nullptr;
    wxStaticText* m_labelInactiveGoldPlusElixir = nullptr;
    wxTextCtrl* m_textGoldAndElixirMatchInActive = nullptr;
    wxStaticText* m_labelInactiveAndDarkElixir = nullptr;
    wxTextCtrl* m_textDarkElixirMatchInActive = nullptr;
    wxStaticText* m_labelInactiveSkipDefense = nullptr;
    wxTextCtrl* m_textMaxBareValueInActive = nullptr;

    wxStaticText* m_labelResourcesSpacer7 = nullptr;
    wxCheckBox* m_checkUsePerCollectorDropMethod = nullptr;

    wxStaticText* m_labelResourcesSpacer8 = nullptr;
    wxCheckBox* m_checkIncreaseDiscount = nullptr;
    wxTextCtrl* m_textResDiscount = nullptr;
    wxStaticText* m_labelDiscountPercent = nullptr;

    // Defence values
    wxStaticText* m_labelDefenseValues = nullptr;
    wxStaticText* m_labelResourcesSpacer9 = nullptr;
    wxStaticText* m_labelDefenseWizard = nullptr;
    wxTextCtrl* m_textWizard6 = nullptr;
    wxTextCtrl* m_textWizard7 = nullptr;
    wxTextCtrl* m_textWizard8 = nullptr;
    wxStaticText* m_labelDefenseXBow = nullptr;
    wxTextCtrl* m_textXbow1 = nullptr;
    wxTextCtrl* m_textXbow2 = nullptr;
    wxTextCtrl* m_textXbow3 = nullptr;
    wxTextCtrl* m_textXbow4 = nullptr;
    wxStaticText* m_labelDefenseFiller1 = nullptr;
    wxStaticText* m_labelDefenseFiller2 = nullptr;
    wxStaticText* m_labelDefenseMortar = nullptr;
    wxTextCtrl* m_textMortar6 = nullptr;
    wxTextCtrl* m_textMortar7 = nullptr;
    wxTextCtrl* m_textMortar8 = nullptr;
    wxStaticText* m_labelDefenseWall = nullptr;
    wxTextCtrl* m_textWall6 = nullptr;
    wxTextCtrl* m_textWall7 = nullptr;
    wxTextCtrl* m_textWall8 = nullptr;
    wxTextCtrl* m_textWall9 = nullptr;
    wxTextCtrl* m_textWall10 = nullptr;
    wxTextCtrl* m_textWall11 = nullptr;
    wxStaticText* m_labelDefenseInferno = nullptr;
    wxTextCtrl* m_textInferno1 = nullptr;
    wxTextCtrl* m_textInferno2 = nullptr;
    wxTextCtrl* m_textInferno3 = nullptr;
    wxStaticText* m_labelDefenseBKAQDeduct = nullptr;
    wxTextCtrl* m_textBK = nullptr;
    wxTextCtrl* m_textAQ = nullptr;

    // Value members, under the settings key match (m_usePerCollector: combat.usePerCollector;
    // the defence values and their limits: match.skipDefense).
    bool m_matchResource = false;
    int m_resourcePriority = 0; // 0 "Default", 1 "Gold", 2 "Elixir", 3 "Dark Elixir"
    int m_resTrophiesLow = 0;
    int m_resTrophiesHigh = 0;
    int m_resConditionType = 0; // 0 all the conditions, 1 one of them
    bool m_skipActiveOpponent = false;
    int m_goldAndElixirMatch = 0;
    int m_bothGoldAndElixirMatch = 0;
    int m_darkElixirMatch = 0;
    int m_goldMatch = 0;
    int m_elixirMatch = 0;
    int m_maxBareValue = 0;
    bool m_skipBorderDistanceInActive = false;
    int m_borderDistanceInActive = 0;
    bool m_attackNewlyInActive = false;
    int m_goldAndElixirMatchInActive = 0;
    int m_darkElixirMatchInActive = 0;
    int m_maxBareValueInActive = 0;
    bool m_usePerCollector = false;
    bool m_discountConditions = false;
    int m_resDiscount = 0;
    int m_wizard6 = 0;
    int m_wizard7 = 0;
    int m_wizard8 = 0;
    int m_xbow1 = 0;
    int m_xbow2 = 0;
    int m_xbow3 = 0;
    int m_xbow4 = 0;
    int m_mortar6 = 0;
    int m_mortar7 = 0;
    int m_mortar8 = 0;
    int m_wall6 = 0;
    int m_wall7 = 0;
    int m_wall8 = 0;
    int m_wall9 = 0;
    int m_wall10 = 0;
    int m_wall11 = 0;
    int m_inferno1 = 0;
    int m_inferno2 = 0;
    int m_inferno3 = 0;
    int m_BK = 0;
    int m_AQ = 0;

    // Builds the sub-page into the nested notebook and adds it there, selected.
    void BuildForResourcesPage(wxNotebook* notebook, const FrameMainWiring& on);
};
