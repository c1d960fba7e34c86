#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>

// Window ids of the System page's buttons that share a handler and differ by id alone.
enum FrameMainSystemId : int {
    ID_BUTTON_BACKEND_PATCH = 1049,
    ID_BUTTON_BACKEND_UNPATCH = 1050,
    ID_BUTTON_800X666 = 1051,
    ID_BUTTON_1024X640 = 1052,
    ID_BUTTON_1024X768 = 1053,
    ID_BUTTON_1280X800 = 1054,
    ID_BUTTON_1280X1024 = 1055,
};

// The System page: interface language, skin, emulator tools and resolutions, advanced timings
// and screenshots.
struct FrameMainSystemPage {
    wxPanel* m_panelSystem = nullptr;

    // Top row
    wxStaticText* m_labelUILanguage = nullptr;
    wxChoice* m_choiceUILanguage = nullptr;
    wxStaticText* m_labelSkin = nullptr;
    wxChoice* m_choiceSkin = nullptr;
    wxButton* m_buttonResetAllSettings = nullptr;

    // BlueStacks
    wxStaticText* m_labelBlueStacks = nullptr;
    wxStaticText* m_labelBlueStacksSpacer = nullptr;
    wxStaticText* m_labelBlueStacksVersion = nullptr;
    wxTextCtrl* m_textBlueStacksVersion = nullptr;
    wxButton* m_buttonBackendPatch = nullptr;
    wxButton* m_buttonBackendUnPatch = nullptr;
    wxStaticText* m_labelInstalledPath = nullptr;
    wxTextCtrl* m_textInstalledPath = nullptr;
    wxButton* m_buttonStartRestart = nullptr;
    wxStaticText* m_labelScreenResolutions = nullptr;
    wxButton* m_button800x666 = nullptr;
    wxButton* m_buttonInstallAPK = nullptr;
    wxStaticText* m_labelResolutionNote = nullptr;
    wxButton* m_button1024x640 = nullptr;
    wxButton* m_button1024x768 = nullptr;
    wxButton* m_button1280x800 = nullptr;
    wxButton* m_button1280x1024 = nullptr;

    // System
    wxStaticText* m_labelSystem = nullptr;
    wxStaticText* m_labelSystemSpacer = nullptr;
    wxStaticText* m_labelModifyWarning = nullptr;
    wxCheckBox* m_checkChristmasVersion = nullptr;
    wxCheckBox* m_checkRestartBlueStacks = nullptr;
    wxStaticText* m_labelDelayTime = nullptr;
    wxTextCtrl* m_textDelayTimeHook = nullptr;
    wxTextCtrl* m_textDelayTimeEnterGame = nullptr;
    wxTextCtrl* m_textTimeShrinkGameScene = nullptr;
    wxStaticText* m_labelDelayTimeSeconds = nullptr;
    wxStaticText* m_labelWhiteScreenDelayTime = nullptr;
    wxTextCtrl* m_textWhiteScreenDelayTime = nullptr;
    wxStaticText* m_labelWhiteScreenSeconds = nullptr;
    wxStaticText* m_labelAnotherDeviceDelayTime = nullptr;
    wxTextCtrl* m_textAnotherDeviceDelayTime = nullptr;
    wxStaticText* m_labelAnotherDeviceMinutes = nullptr;
    wxStaticText* m_labelScreenshotAt = nullptr;
    wxCheckBox* m_checkScreenshotAbnormal = nullptr;
    wxCheckBox* m_checkScreenshotBeforeCombat = nullptr;
    wxCheckBox* m_checkScreenshotAfterCombat = nullptr;
    wxCheckBox* m_checkScreenshotDefenseSkipped = nullptr;
    wxCheckBox* m_checkAutoCleanScreenshots = nullptr;
    wxTextCtrl* m_textDaysScreenshotKept = nullptr;
    wxStaticText* m_labelDays = nullptr;
    wxButton* m_buttonCleanNow = nullptr;
    wxButton* m_buttonOpenFolder = nullptr;

    // Value members. The language and skin indices are the registry values "Language" (0 to 3)
    // and "UISkin" (0 to 5, 0 no skin); the two strings are what the emulator manager found.
    // The others carry the key of the same name under sys.
    int m_uiLanguage = 0;
    int m_uiSkin = 0;
    wxString m_blueStacksVersion;
    wxString m_blueStacksInstalledPath;
    bool m_christmasVersion = false;
    bool m_restartBSAtWhiteScreen = false;
    int m_delayTimeHook = 0;
    int m_delayTimeEnterGame = 0;
    int m_timeShrinkGameScene = 0;
    int m_whiteScreenDelayTime = 0;
    int m_anotherDeviceDelayTime = 0;
    bool m_screenshotAbnormal = false;
    bool m_screenshotMatch = false;
    bool m_screenshotAfterCombat = false;
    bool m_screenshotDefenseSkipped = false;
    bool m_autoCleanScreenshot = false;
    int m_daysScreenshotKept = 0;
};
