#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Window ids of the Training page's seven Pick buttons; the id less the first is the key of the
// picked position in the settings' pickBuildings (0 to 6).
enum FrameMainTrainingPickId : int {
    ID_BUTTON_BOOST_PICK_FIRST = 1033,
    ID_BUTTON_BOOST_PICK_LAST = 1039,
};

// The Training page: the army per barracks and spell factory, the match force and the boosting.
// The twenty troop and spell choices are created empty; the subclass appends their entries.
struct FrameMainTrainingPage {
    wxPanel* m_panelTraining = nullptr;

    // Match force and the two hero switches that are never shown
    wxStaticText* m_labelStartMatchForce = nullptr;
    wxChoice* m_choiceStartMatchForce = nullptr;
    wxCheckBox* m_checkWaitBarbarianKing = nullptr;
    wxCheckBox* m_checkWaitArcherQueen = nullptr;

    // Military buildings: the heading row, then one row per building
    wxStaticText* m_labelMillitryBuilding = nullptr;
    wxStaticText* m_labelQuanta1 = nullptr;
    wxStaticText* m_labelTraining1 = nullptr;
    wxStaticText* m_labelQuanta2 = nullptr;
    wxStaticText* m_labelTraining2 = nullptr;
    wxStaticText* m_labelRest = nullptr;
    wxStaticText* m_labelBarracks1 = nullptr;
    wxTextCtrl* m_textBarracks1Quanta1 = nullptr;
    wxChoice* m_choiceBarracks1Training1 = nullptr;
    wxTextCtrl* m_textBarracks1Quanta2 = nullptr;
    wxChoice* m_choiceBarracks1Training2 = nullptr;
    wxChoice* m_choiceBarracks1Rest = nullptr;
    wxStaticText* m_labelBarracks2 = nullptr;
    wxTextCtrl* m_textBarracks2Quanta1 = nullptr;
    wxChoice* m_choiceBarracks2Training1 = nullptr;
    wxTextCtrl* m_textBarracks2Quanta2 = nullptr;
    wxChoice* m_choiceBarracks2Training2 = nullptr;
    wxChoice* m_choiceBarracks2Rest = nullptr;
    wxStaticText* m_labelBarracks3 = nullptr;
    wxTextCtrl* m_textBarracks3Quanta1 = nullptr;
    wxChoice* m_choiceBarracks3Training1 = nullptr;
    wxTextCtrl* m_textBarracks3Quanta2 = nullptr;
    wxChoice* m_choiceBarracks3Training2 = nullptr;
    wxChoice* m_choiceBarracks3Rest = nullptr;
    wxStaticText* m_labelBarracks4 = nullptr;
    wxTextCtrl* m_textBarracks4Quanta1 = nullptr;
    wxChoice* m_choiceBarracks4Training1 = nullptr;
    wxTextCtrl* m_textBarracks4Quanta2 = nullptr;
    wxChoice* m_choiceBarracks4Training2 = nullptr;
    wxChoice* m_choiceBarracks4Rest = nullptr;
    wxStaticText* m_labelDarkBarracks1 = nullptr;
    wxTextCtrl* m_textDarkBarracks1Quanta1 = nullptr;
    wxChoice* m_choiceDarkBarracks1Training1 = nullptr;
    wxTextCtrl* m_textDarkBarracks1Quanta2 = nullptr;
    wxChoice* m_choiceDarkBarracks1Training2 = nullptr;
    wxChoice* m_choiceDarkBarracks1Rest = nullptr;
    wxStaticText* m_labelDarkBarracks2 = nullptr;
    wxTextCtrl* m_textDarkBarracks2Quanta1 = nullptr;
    wxChoice* m_choiceDarkBarracks2Training1 = nullptr;
    wxTextCtrl* m_textDarkBarracks2Quanta2 = nullptr;
    wxChoice* m_choiceDarkBarracks2Training2 = nullptr;
    wxChoice* m_choiceDarkBarracks2Rest = nullptr;

    // Spell factories
    wxStaticText* m_labelSpellFactory = nullptr;
    wxChoice* m_choiceSpellFactory = nullptr;
    wxStaticText* m_labelDarkSpellFactory = nullptr;
    wxChoice* m_choiceDarkSpellFactory = nullptr;

    // Boost
    wxCheckBox* m_checkBoost = nullptr;
    wxStaticText* m_labelBoostIndent = nullptr;
    wxStaticText* m_labelBoostPickNote = nullptr;
    wxButton* m_buttonBoostPick1 = nullptr;
    wxButton* m_buttonBoostPick2 = nullptr;
    wxButton* m_buttonBoostPick3 = nullptr;
    wxButton* m_buttonBoostPick4 = nullptr;
    wxButton* m_buttonBoostPick5 = nullptr;
    wxButton* m_buttonBoostPick6 = nullptr;
    wxButton* m_buttonBoostPick7 = nullptr;
    wxCheckBox* m_checkBoostAllSame = nullptr;
    wxCheckBox* m_checkEnableLayoutBoost = nullptr;
    wxCheckBox* m_checkBoostTimePeriod1 = nullptr;
    wxTextCtrl* m_textBoostPeriod1Start = nullptr;
    wxStaticText* m_labelBoostPeriod1Dash = nullptr;
    wxTextCtrl* m_textBoostPeriod1End = nullptr;
    wxCheckBox* m_checkBoostTimePeriod2 = nullptr;
    wxTextCtrl* m_textBoostPeriod2Start = nullptr;
    wxStaticText* m_labelBoostPeriod2Dash = nullptr;
    wxTextCtrl* m_textBoostPeriod2End = nullptr;
    wxStaticText* m_labelBoostTimeNote = nullptr;
    wxStaticBitmap* m_bitmapBoostExample = nullptr;

    // Value members, under the settings key training (see each comment).
    int m_startMatchForce = 0; // index: 0 "100%" ... 9 "20%"
    bool m_waitBK = false;
    bool m_waitAQ = false;
    // trainingInfoes[0] to [5]: the units are indices in the barracks or dark-barracks list
    int m_barracks1SpecialCount = 0;
    int m_barracks1SpecialUnit = 0;
    int m_barracks1SpecCount2 = 0;
    int m_barracks1SpecUnit2 = 0;
    int m_barracks1RestUnit = 0;
    int m_barracks2SpecialCount = 0;
    int m_barracks2SpecialUnit = 0;
    int m_barracks2SpecCount2 = 0;
    int m_barracks2SpecUnit2 = 0;
    int m_barracks2RestUnit = 0;
    int m_barracks3SpecialCount = 0;
    int m_barracks3SpecialUnit = 0;
    int m_barracks3SpecCount2 = 0;
    int m_barracks3SpecUnit2 = 0;
    int m_barracks3RestUnit = 0;
    int m_barracks4SpecialCount = 0;
    int m_barracks4SpecialUnit = 0;
    int m_barracks4SpecCount2 = 0;
    int m_barracks4SpecUnit2 = 0;
    int m_barracks4RestUnit = 0;
    int m_darkBarracks1SpecialCount = 0;
    int m_darkBarracks1SpecialUnit = 0;
    int m_darkBarracks1SpecCount2 = 0;
    int m_darkBarracks1SpecUnit2 = 0;
    int m_darkBarracks1RestUnit = 0;
    int m_darkBarracks2SpecialCount = 0;
    int m_darkBarracks2SpecialUnit = 0;
    int m_darkBarracks2SpecCount2 = 0;
    int m_darkBarracks2SpecUnit2 = 0;
    int m_darkBarracks2RestUnit = 0;
    int m_spellFactoryRestUnit = 0;     // trainingInfoes[9].restUnit
    int m_darkSpellFactoryRestUnit = 0; // trainingInfoes[10].restUnit
    bool m_enableBoost = false;
    bool m_enableBoostAllSame = false;
    bool m_enableLayoutBoost = false;
    // "Boost Time Peroid 1" carries boostPeriod0, "... 2" boostPeriod1; hours of the day.
    bool m_boostPeriod0Enable = false;
    int m_boostPeriod0StartTime = 0;
    int m_boostPeriod0EndTime = 0;
    bool m_boostPeriod1Enable = false;
    int m_boostPeriod1StartTime = 0;
    int m_boostPeriod1EndTime = 0;
};
