#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>

// Window id of the Overview page's "Generate" button.
constexpr int ID_BUTTON_GENERATE = 1032;

// The Overview page: Specialist System, Control Center, statistics and version.
struct FrameMainOverviewPage {
    // The version and build date the page shows in its corner; the window names them in its title
    // and log before the page is built.
    static wxString ProgramVersion();
    static wxString BuildDate();

    wxPanel* m_panelOverview = nullptr;

    // Specialist System
    wxStaticText* m_labelSpecialistSystem = nullptr;
    wxStaticText* m_labelIndentSpecialist = nullptr;
    wxStaticText* m_labelYourLevel = nullptr;
    wxChoice* m_choiceLevel = nullptr;
    wxStaticText* m_labelStage = nullptr;
    wxChoice* m_choiceStage = nullptr;
    wxStaticText* m_labelPrefer = nullptr;
    wxChoice* m_choicePrefer = nullptr;
    wxButton* m_buttonGenerate = nullptr;
    wxStaticText* m_labelGenerateNote = nullptr;
    wxButton* m_buttonMarket = nullptr;

    // Control Center
    wxStaticText* m_labelControlCenter = nullptr;
    wxStaticText* m_labelIndentControlCenter = nullptr;
    wxCheckBox* m_checkAutoGather = nullptr;
    wxCheckBox* m_checkAutoDonate = nullptr;
    wxCheckBox* m_checkAutoRequireReinforcement = nullptr;
    wxCheckBox* m_checkTrainingTroops = nullptr;
    wxStaticText* m_labelMatchAndCombat = nullptr;
    wxRadioButton* m_radioDontMatch = nullptr;
    wxRadioButton* m_radioMatchOnly = nullptr;
    wxRadioButton* m_radioMatchAndCombat = nullptr;
    wxCheckBox* m_checkSoundAlert = nullptr;
    wxCheckBox* m_checkPlaySoundBeforeCombat = nullptr;

    // Statistics
    wxStaticText* m_labelStatistics = nullptr;
    wxStaticText* m_labelStatisticsGap = nullptr;
    wxHyperlinkCtrl* m_linkImproveFarming = nullptr;
    wxStaticText* m_labelIndentStatistics = nullptr;
    wxStaticText* m_labelStatisticsCorner = nullptr;
    wxStaticText* m_labelTotalLoot = nullptr;
    wxStaticText* m_labelPerCombat = nullptr;
    wxStaticText* m_labelPerHour = nullptr;
    wxStaticText* m_labelNetEarning = nullptr;
    wxStaticText* m_labelUpgradeSpent = nullptr;
    wxStaticText* m_labelCurrent = nullptr;
    wxStaticBitmap* m_bitmapGold = nullptr;
    wxTextCtrl* m_textGoldTotalLoot = nullptr;
    wxTextCtrl* m_textGoldPerCombat = nullptr;
    wxTextCtrl* m_textGoldPerHour = nullptr;
    wxTextCtrl* m_textGoldNetEarning = nullptr;
    wxTextCtrl* m_textGoldUpgradeSpent = nullptr;
    wxTextCtrl* m_textGoldCurrent = nullptr;
    wxStaticBitmap* m_bitmapElixir = nullptr;
    wxTextCtrl* m_textElixirTotalLoot = nullptr;
    wxTextCtrl* m_textElixirPerCombat = nullptr;
    wxTextCtrl* m_textElixirPerHour = nullptr;
    wxTextCtrl* m_textElixirNetEarning = nullptr;
    wxTextCtrl* m_textElixirUpgradeSpent = nullptr;
    wxTextCtrl* m_textElixirCurrent = nullptr;
    wxStaticBitmap* m_bitmapDarkElixir = nullptr;
    wxTextCtrl* m_textDarkElixirTotalLoot = nullptr;
    wxTextCtrl* m_textDarkElixirPerCombat = nullptr;
    wxTextCtrl* m_textDarkElixirPerHour = nullptr;
    wxTextCtrl* m_textDarkElixirNetEarning = nullptr;
    wxTextCtrl* m_textDarkElixirUpgradeSpent = nullptr;
    wxTextCtrl* m_textDarkElixirCurrent = nullptr;
    wxStaticText* m_labelGoldElixirPerDay = nullptr;
    wxTextCtrl* m_textGoldElixirPerDay = nullptr;
    wxStaticText* m_labelDarkElixirPerDay = nullptr;
    wxTextCtrl* m_textDarkElixirPerDay = nullptr;
    wxStaticText* m_labelSearchCombatAbnormal = nullptr;
    wxTextCtrl* m_textSearchTimes = nullptr;
    wxTextCtrl* m_textCombatTimes = nullptr;
    wxTextCtrl* m_textAbnormalTimes = nullptr;
    wxTextCtrl* m_textAvgSearchTimes = nullptr;
    wxStaticText* m_labelStartTime = nullptr;
    wxTextCtrl* m_textStartTime = nullptr;
    wxStaticText* m_labelTotalRunningTime = nullptr;
    wxTextCtrl* m_textTotalRunningTime = nullptr;
    wxStaticText* m_labelStatsTrophies = nullptr;
    wxTextCtrl* m_textStatsTrophies = nullptr;
    wxStaticText* m_labelIdleBuilders = nullptr;
    wxTextCtrl* m_textIdleBuilders = nullptr;
    wxStaticText* m_labelStatsTownHall = nullptr;
    wxTextCtrl* m_textStatsTownHall = nullptr;
    wxButton* m_buttonDetails = nullptr;
    wxButton* m_buttonResetStats = nullptr;

    // Version
    wxStaticText* m_labelVersionFiller = nullptr;
    wxStaticText* m_labelVersion = nullptr;
    wxTextCtrl* m_textVersion = nullptr;
    wxStaticText* m_labelBuildDate = nullptr;
    wxTextCtrl* m_textBuildDate = nullptr;

    // Value members. The three Specialist System choices and the start time carry no settings
    // key; the others carry the top-level key of the same name.
    int m_specialistLevel = 0;
    int m_specialistStage = 0;
    int m_specialistPrefer = 0;
    bool m_autoGather = false;
    bool m_autoDonate = false;
    bool m_autoRequireReinforce = false;
    bool m_trainningTroops = false;
    bool m_noMatch = false;
    bool m_matchOnly = false;
    bool m_matchCombat = false;
    bool m_soundAlert = false;
    bool m_playSoundBeforeCombat = false;
    wxString m_startTime;
};
