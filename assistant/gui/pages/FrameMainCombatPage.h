#pragma once

#include "assistant/gui/pages/FrameMainConnection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Window ids of the Combat sub-page's two "Others" buttons: the further troops against active
// and against inactive opponents.
enum FrameMainCombatId : int {
    ID_BUTTON_ACTIVE_OTHERS = 1041,
    ID_BUTTON_INACTIVE_OTHERS = 1042,
};

// The Match/Combat page's "Combat" sub-page: what goes into an attack besides the troops, when
// heroes and castle drop and use their skills, when a battle is left early, and the red line.
struct FrameMainCombatPage {
    wxPanel* m_panelCombat = nullptr;

    // Drops against active opponents
    wxStaticText* m_labelActiveOpponentDrop = nullptr;
    wxStaticText* m_labelActiveDropSpacer = nullptr;
    wxCheckBox* m_checkActiveBarbarianKing = nullptr;
    wxCheckBox* m_checkActiveArcherQueen = nullptr;
    wxCheckBox* m_checkActiveCastleReinforce = nullptr;
    wxStaticText* m_labelActiveRage = nullptr;
    wxChoice* m_choiceActiveRage = nullptr;
    wxStaticText* m_labelActiveHealing = nullptr;
    wxChoice* m_choiceActiveHealing = nullptr;
    wxButton* m_buttonActiveOthers = nullptr;

    // Drops against inactive opponents
    wxStaticText* m_labelInactiveOpponentDrop = nullptr;
    wxStaticText* m_labelInactiveDropSpacer = nullptr;
    wxCheckBox* m_checkInactiveBarbarianKing = nullptr;
    wxCheckBox* m_checkInactiveArcherQueen = nullptr;
    wxCheckBox* m_checkInactiveCastleReinforce = nullptr;
    wxButton* m_buttonInactiveOthers = nullptr;

    // Drop and skill times
    wxStaticText* m_labelDropKingTime = nullptr;
    wxChoice* m_choiceDropKingTime = nullptr;
    wxStaticText* m_labelKingSkillCondition = nullptr;
    wxChoice* m_choiceKingSkillCondition = nullptr;
    wxStaticText* m_labelDropQueenTime = nullptr;
    wxChoice* m_choiceDropQueenTime = nullptr;
    wxStaticText* m_labelQueenSkillCondition = nullptr;
    wxChoice* m_choiceQueenSkillCondition = nullptr;
    wxStaticText* m_labelDropCastleTime = nullptr;
    wxChoice* m_choiceDropCastleTime = nullptr;

    // Leaving a battle early
    wxCheckBox* m_checkAtLeastOneStar = nullptr;
    wxStaticText* m_labelNoIncreaseSpacer = nullptr;
    wxCheckBox* m_checkLeaveNoResourceIncrease = nullptr;
    wxTextCtrl* m_textLeaveCombatSeconds = nullptr;
    wxStaticText* m_labelLeaveCombatSeconds = nullptr;
    wxStaticText* m_labelLowLootSpacer = nullptr;
    wxCheckBox* m_checkLeaveLowLoot = nullptr;
    wxStaticText* m_labelLootFormulaSpacer = nullptr;
    wxStaticText* m_labelGoldRatio = nullptr;
    wxTextCtrl* m_textGoldRatio = nullptr;
    wxStaticText* m_labelGoldPlus = nullptr;
    wxStaticText* m_labelElixirRatio = nullptr;
    wxTextCtrl* m_textElixirRatio = nullptr;
    wxStaticText* m_labelElixirPlus = nullptr;
    wxStaticText* m_labelDarkElixirRatio = nullptr;
    wxTextCtrl* m_textDarkElixirRatio = nullptr;
    wxStaticText* m_labelLootAtMost = nullptr;
    wxTextCtrl* m_textLeaveCombatLoot = nullptr;

    // Red line
    wxCheckBox* m_checkDropTroopsAlongRedAreaBorder = nullptr;
    wxButton* m_buttonTuneParameters = nullptr;

    // Value members, under the settings key combat. The choices hold entry indices, not the
    // seconds or counts their entries show.
    bool m_activeDropSettingDropBK = false;
    bool m_activeDropSettingDropAQ = false;
    bool m_activeDropSettingDropCastle = false;
    int m_activeDropRage = 0;    // 0 "Not use", n "n Max"
    int m_activeDropHealing = 0; // as for rage
    bool m_inactiveDropSettingDropBK = false;
    bool m_inactiveDropSettingDropAQ = false;
    bool m_inactiveDropSettingDropCastle = false;
    int m_bkDropTime = 0;       // 0 " 5 seconds" ... 4 "45 seconds"
    int m_bkSkillCondition = 0; // 0 to 5 a time after the drop, 6 "70% Blood", 7 "Half Blood"
    int m_aqDropTime = 0;
    int m_aqSkillCondition = 0;
    int m_castleDropTime = 0;
    bool m_leaveCombatOnlyUnderWin = false;
    bool m_leaveCombatInAdvance = false;
    int m_leaveCombatSeconds = 0;
    bool m_leaveCombatInAdvanceLowLoot = false;
    int m_leftGoldRatio = 0;
    int m_leftElixirRatio = 0;
    int m_leftDarkElixirRatio = 0;
    int m_leaveCombatLoot = 0;
    bool m_dropAlongRedLine = false;

    // Builds the sub-page into the nested notebook and adds it there, not selected; "Tune
    // Parameters" is the only control here with a handler of its own.
    void BuildCombatPage(wxNotebook* notebook, const FrameMainWiring& on,
                         wxObjectEventFunction tuneParameters);
};
