#pragma once

#include "assistant/gui/pages/FrameMainConnection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Window id of the For Trophies sub-page's "Drop Details": the other troops of the attack on an
// external town hall.
constexpr int ID_BUTTON_DROP_DETAILS = 1040;

// The Match/Combat page's "For Trophies" sub-page: targets whose town hall stands outside, the
// three batches of the attack on them, and targets by town-hall level.
struct FrameMainForTrophiesPage {
    wxPanel* m_panelForTrophies = nullptr;

    // External town hall
    wxCheckBox* m_checkMatchExternalTownHall = nullptr;
    wxStaticText* m_labelEthTrophiesSpacer = nullptr;
    wxStaticText* m_labelEthTrophiesRange = nullptr;
    wxTextCtrl* m_textEthTrophiesLow = nullptr;
    wxStaticText* m_labelEthTrophiesDash = nullptr;
    wxTextCtrl* m_textEthTrophiesHigh = nullptr;
    wxStaticText* m_labelTrophiesETH = nullptr;
    wxTextCtrl* m_textTrophiesETH = nullptr;
    wxStaticText* m_labelEthBorderSpacer = nullptr;
    wxStaticText* m_labelBorderDistance = nullptr;
    wxTextCtrl* m_textBorderDistance = nullptr;
    wxStaticText* m_labelBorderDistanceRange = nullptr;
    wxStaticText* m_labelEthBottomSpacer = nullptr;
    wxCheckBox* m_checkSkipBottomTownHall = nullptr;
    wxStaticText* m_labelEthSkipsSpacer = nullptr;
    wxCheckBox* m_checkSkipXBowAside = nullptr;
    wxCheckBox* m_checkSkipInfernoAside = nullptr;
    wxCheckBox* m_checkSkipInsideWalls = nullptr;

    // Batch 1
    wxStaticText* m_labelBatch1Spacer = nullptr;
    wxStaticText* m_labelBatch1 = nullptr;
    wxStaticText* m_labelBatch1Giant = nullptr;
    wxTextCtrl* m_textBatch1Giant = nullptr;
    wxStaticText* m_labelBatch1Barbarian = nullptr;
    wxTextCtrl* m_textBatch1Barbarian = nullptr;
    wxStaticText* m_labelBatch1Archer = nullptr;
    wxTextCtrl* m_textBatch1Archer = nullptr;
    wxStaticText* m_labelBatch1Minion = nullptr;
    wxTextCtrl* m_textBatch1Minion = nullptr;
    wxStaticText* m_labelBatch1Wizard = nullptr;
    wxTextCtrl* m_textBatch1Wizard = nullptr;
    wxStaticText* m_labelBatch1DropsSpacer = nullptr;
    wxCheckBox* m_checkBatch1CastleReinforce = nullptr;

    // Batch 2
    wxStaticText* m_labelBatch2Spacer = nullptr;
    wxStaticText* m_labelBatch2 = nullptr;
    wxStaticText* m_labelBatch2Giant = nullptr;
    wxTextCtrl* m_textBatch2Giant = nullptr;
    wxStaticText* m_labelBatch2Barbarian = nullptr;
    wxTextCtrl* m_textBatch2Barbarian = nullptr;
    wxStaticText* m_labelBatch2Archer = nullptr;
    wxTextCtrl* m_textBatch2Archer = nullptr;
    wxStaticText* m_labelBatch2Minion = nullptr;
    wxTextCtrl* m_textBatch2Minion = nullptr;
    wxStaticText* m_labelBatch2Wizard = nullptr;
    wxTextCtrl* m_textBatch2Wizard = nullptr;
    wxStaticText* m_labelBatch2DropsSpacer = nullptr;
    wxCheckBox* m_checkBatch2CastleReinforce = nullptr;
    wxCheckBox* m_checkBatch2Rage = nullptr;
    wxCheckBox* m_checkBatch2Healing = nullptr;
    wxCheckBox* m_checkBatch2BarbarianKing = nullptr;
    wxCheckBox* m_checkBatch2ArcherQueen = nullptr;

    // Batch 3
    wxStaticText* m_labelBatch3Spacer = nullptr;
    wxStaticText* m_labelBatch3 = nullptr;
    wxChoice* m_choiceBatch3Troops = nullptr;
    wxButton* m_buttonDropDetails = nullptr;
    wxCheckBox* m_checkBatch3AbortAtSuccess = nullptr;
    wxStaticText* m_labelBatch3DropsSpacer = nullptr;
    wxCheckBox* m_checkBatch3CastleReinforce = nullptr;
    wxCheckBox* m_checkBatch3Rage = nullptr;
    wxCheckBox* m_checkBatch3Healing = nullptr;
    wxCheckBox* m_checkBatch3BarbarianKing = nullptr;
    wxCheckBox* m_checkBatch3ArcherQueen = nullptr;

    // Town-hall level
    wxCheckBox* m_checkMatchTownHallLevel = nullptr;
    wxChoice* m_choiceTownHallLevel = nullptr;
    wxStaticText* m_labelThlSkipDefense = nullptr;
    wxTextCtrl* m_textThlSkipDefense = nullptr;
    wxStaticText* m_labelThlTrophiesSpacer = nullptr;
    wxStaticText* m_labelThlTrophiesRange = nullptr;
    wxTextCtrl* m_textThlTrophiesLow = nullptr;
    wxStaticText* m_labelThlTrophiesDash = nullptr;
    wxTextCtrl* m_textThlTrophiesHigh = nullptr;
    wxStaticText* m_labelTrophiesTHLevel = nullptr;
    wxTextCtrl* m_textTrophiesTHLevel = nullptr;

    // Value members, under the settings key match (the batches: match.ethBatch1 to 3).
    bool m_matchTownHallOutside = false;
    int m_ethTrophiesLow = 0;
    int m_ethTrophiesHigh = 0;
    int m_trophiesETH = 0;
    int m_borderDistance = 0; // cells between the town hall and the border, [3-15]
    bool m_skipTH6oclock = false;
    bool m_skipXBow = false;
    bool m_skipInferno = false;
    bool m_skipInsideWalls = false;
    int m_ethBatch1Giant = 0;
    int m_ethBatch1Barbarian = 0;
    int m_ethBatch1Archer = 0;
    int m_ethBatch1Minion = 0;
    int m_ethBatch1Wizard = 0;
    bool m_ethBatch1DropCastle = false;
    int m_ethBatch2Giant = 0;
    int m_ethBatch2Barbarian = 0;
    int m_ethBatch2Archer = 0;
    int m_ethBatch2Minion = 0;
    int m_ethBatch2Wizard = 0;
    bool m_ethBatch2DropCastle = false;
    bool m_ethBatch2DropRage = false;
    bool m_ethBatch2DropHealing = false;
    bool m_ethBatch2DropBK = false;
    bool m_ethBatch2DropAQ = false;
    int m_ethBatch3MaxTroops = 0; // 0 "Use maximum troops", 1 "Give Up"
    bool m_ethBatch3AbortAtSuccess = false;
    bool m_ethBatch3DropCastle = false;
    bool m_ethBatch3DropRage = false;
    bool m_ethBatch3DropHealing = false;
    bool m_ethBatch3DropBK = false;
    bool m_ethBatch3DropAQ = false;
    bool m_matchTownHallLevel = false;
    int m_townHallLevel = 0; // index: the highest level matched is 9 less the index
    int m_skipDefenseValueTHLevel = 0;
    int m_thlTrophiesLow = 0;
    int m_thlTrophiesHigh = 0;
    int m_trophiesTHLevel = 0;

    // Builds the sub-page into the nested notebook and adds it there, not selected.
    void BuildForTrophiesPage(wxNotebook* notebook, const FrameMainWiring& on);
};
