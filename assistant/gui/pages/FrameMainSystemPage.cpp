#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

#include <wx/valtext.h>

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

// A read-only field that shows a string member the subclass sets before a transfer.
wxTextCtrl* ShownString(wxWindow* page, wxString* value, int width)
{
    wxTextCtrl* field = DisplayField(page, wxEmptyString, width, wxTE_LEFT);
    field->SetValidator(wxTextValidator(wxFILTER_NONE, value));
    return field;
}

} // namespace

void FrameMain::BuildSystemPage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelSystem;
    const auto button = [&](const wxString& label, wxObjectEventFunction handler,
                            int id = wxID_ANY) {
        return on.On(new wxButton(page, id, label), wxEVT_BUTTON, handler);
    };
    const auto patch = wxCommandEventHandler(FrameMain::OnButtonClickBackendPatch);
    const auto resolution = wxCommandEventHandler(FrameMain::OnButtonClickResolution);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Top row: interface language, skin and the reset of every setting.
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelUILanguage = Label(page, _("UI Language:"));
    PlaceCentred(topRow, m_labelUILanguage);
    m_choiceUILanguage = on.On(
        Choice(page,
               {_("Simple Chinese"), _("English"), _("Traditional Chinese"), _("Malaysia")},
               &m_uiLanguage),
        wxEVT_CHOICE, wxCommandEventHandler(FrameMain::OnChoiceUILanguage));
    PlaceCentred(topRow, m_choiceUILanguage);
    m_labelSkin = Label(page, _("Skin:"));
    PlaceCentred(topRow, m_labelSkin);
    m_choiceSkin = on.On(Choice(page,
                                {_("Default"), _("China Style"), _("QQ 2009"), _("QQ Game"),
                                 _("White Fire"), _("Black Frame")},
                                &m_uiSkin),
                         wxEVT_CHOICE, wxCommandEventHandler(FrameMain::OnChoiceSkin));
    PlaceCentred(topRow, m_choiceSkin);
    m_buttonResetAllSettings = WithColour(
        button(_("Reset All Settings"),
               wxCommandEventHandler(FrameMain::OnButtonClickResetAllSettings)),
        Colour::Red);
    Place(topRow, m_buttonResetAllSettings);
    pageSizer->Add(topRow, 0, wxEXPAND, 0);

    // BlueStacks
    m_labelBlueStacks = WithFont(Label(page, _("BlueStacks")), Font::Bold);
    m_labelBlueStacksSpacer = Indent(page, kGroupIndent);
    const auto blueStacks = MakeTitledGroup(m_labelBlueStacks, m_labelBlueStacksSpacer);
    auto* blueStacksLines = new wxBoxSizer(wxVERTICAL);

    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelBlueStacksVersion = Label(page, _("Version:"));
    PlaceCentred(versionRow, m_labelBlueStacksVersion);
    m_textBlueStacksVersion = ShownString(page, &m_blueStacksVersion, 220);
    PlaceCentred(versionRow, m_textBlueStacksVersion);
    // Not the frame's default button: on GTK, Enter in any field would patch the emulator.
    m_buttonBackendPatch = button(_("Backend Patch"), patch, ID_BUTTON_BACKEND_PATCH);
    Place(versionRow, m_buttonBackendPatch);
    m_buttonBackendUnPatch = button(_("Backend UnPatch"), patch, ID_BUTTON_BACKEND_UNPATCH);
    Place(versionRow, m_buttonBackendUnPatch);
    blueStacksLines->Add(versionRow, 0, wxEXPAND, 0);

    auto* installRow = FlexGrid(3);
    m_labelInstalledPath = Label(page, _("Installed Path:"));
    PlaceCentred(installRow, m_labelInstalledPath);
    m_textInstalledPath = ShownString(page, &m_blueStacksInstalledPath, 320);
    PlaceCentred(installRow, m_textInstalledPath);
    m_buttonStartRestart =
        button(_("Start/Restart"), wxCommandEventHandler(FrameMain::OnButtonClickRestartBS));
    Place(installRow, m_buttonStartRestart);
    blueStacksLines->Add(installRow, 0, wxEXPAND, 0);

    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelScreenResolutions = Label(page, _("Set BlueStacks screen resolutions:"));
    PlaceCentred(resolutionRow, m_labelScreenResolutions);
    m_button800x666 = WithColour(
        button(_("800 x 666 (Needed by Quillfern)"), resolution, ID_BUTTON_800X666),
        Colour::Green);
    Place(resolutionRow, m_button800x666);
    m_buttonInstallAPK =
        button(_("Install .APK"), wxCommandEventHandler(FrameMain::OnButtonClickInstallApk));
    Place(resolutionRow, m_buttonInstallAPK);
    blueStacksLines->Add(resolutionRow, 1, 0, 0);

    m_labelResolutionNote = Label(page, _("Not for the program, just for convience."));
    Place(blueStacksLines, m_labelResolutionNote, wxEXPAND);

    auto* moreResolutions = new wxBoxSizer(wxHORIZONTAL);
    m_button1024x640 = button(_("1024 x 640"), resolution, ID_BUTTON_1024X640);
    Place(moreResolutions, m_button1024x640);
    m_button1024x768 = button(_("1024 x 768"), resolution, ID_BUTTON_1024X768);
    Place(moreResolutions, m_button1024x768);
    m_button1280x800 = button(_("1280 x 800"), resolution, ID_BUTTON_1280X800);
    Place(moreResolutions, m_button1280x800);
    m_button1280x1024 = button(_("1280 x 1024"), resolution, ID_BUTTON_1280X1024);
    Place(moreResolutions, m_button1280x1024);
    blueStacksLines->Add(moreResolutions, 0, wxEXPAND, 0);

    blueStacks.body->Add(blueStacksLines, 1, wxEXPAND, 0);
    pageSizer->Add(blueStacks.group, 0, wxEXPAND, 0);

    // System
    m_labelSystem = WithFont(Label(page, _("System")), Font::Bold);
    m_labelSystemSpacer = Indent(page, kGroupIndent);
    const auto system = MakeTitledGroup(m_labelSystem, m_labelSystemSpacer);
    auto* systemLines = new wxBoxSizer(wxVERTICAL);

    m_labelModifyWarning = WithColour(
        WithFont(Label(page, _("Modify these only when you really understand what you are "
                               "doing!")),
                 Font::Normal),
        Colour::Red);
    Place(systemLines, m_labelModifyWarning);

    auto* dataRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkChristmasVersion =
        on.On(WithColour(BoundCheck(page, _("Christmas Version (Snow Scene)"),
                                    &m_christmasVersion, true),
                         Colour::ButtonText),
              wxEVT_CHECKBOX, wxCommandEventHandler(FrameMain::OnCheckChristmasVersion));
    PlaceCentred(dataRow, m_checkChristmasVersion);
    m_checkRestartBlueStacks = on.Check(BoundCheck(
        page, _("Restart BlueStacks when need restart COC task"), &m_restartBSAtWhiteScreen));
    Place(dataRow, m_checkRestartBlueStacks);
    systemLines->Add(dataRow, 0, wxEXPAND, 0);

    auto* delayRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelDelayTime = Label(page, _("Hook/Wait Enter Game/Shrink Game Scene, Delay Time:"));
    PlaceCentred(delayRow, m_labelDelayTime);
    m_textDelayTimeHook = on.Text(Number(page, _("200"), &m_delayTimeHook, 40));
    Place(delayRow, m_textDelayTimeHook);
    m_textDelayTimeEnterGame = on.Text(Number(page, _("200"), &m_delayTimeEnterGame, 40));
    Place(delayRow, m_textDelayTimeEnterGame);
    m_textTimeShrinkGameScene = on.Text(Number(page, _("200"), &m_timeShrinkGameScene, 40));
    Place(delayRow, m_textTimeShrinkGameScene);
    m_labelDelayTimeSeconds = Label(page, _("seconds"));
    PlaceCentred(delayRow, m_labelDelayTimeSeconds);
    systemLines->Add(delayRow, 0, wxEXPAND, 0);

    auto* waits = FlexGrid(3);
    m_labelWhiteScreenDelayTime = Label(page, _("White Screen Delay Time:"));
    PlaceCentred(waits, m_labelWhiteScreenDelayTime);
    m_textWhiteScreenDelayTime =
        on.Text(Number(page, wxEmptyString, &m_whiteScreenDelayTime, 50));
    Place(waits, m_textWhiteScreenDelayTime);
    m_labelWhiteScreenSeconds = Label(page, _("seconds"));
    PlaceCentred(waits, m_labelWhiteScreenSeconds);
    m_labelAnotherDeviceDelayTime = Label(page, _("\"Another Device\" Delay Time:"));
    PlaceCentred(waits, m_labelAnotherDeviceDelayTime);
    m_textAnotherDeviceDelayTime =
        on.Text(Number(page, wxEmptyString, &m_anotherDeviceDelayTime, 50));
    Place(waits, m_textAnotherDeviceDelayTime);
    m_labelAnotherDeviceMinutes = Label(page, _("minutes [2-1440]"));
    PlaceCentred(waits, m_labelAnotherDeviceMinutes);
    systemLines->Add(waits, 0, wxEXPAND, 0);

    auto* screenshotRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelScreenshotAt = Label(page, _("Screenshot At:"));
    Place(screenshotRow, m_labelScreenshotAt);
    m_checkScreenshotAbnormal =
        on.Check(BoundCheck(page, _("Abnormal"), &m_screenshotAbnormal));
    Place(screenshotRow, m_checkScreenshotAbnormal);
    m_checkScreenshotBeforeCombat =
        on.Check(BoundCheck(page, _("Before Combat"), &m_screenshotMatch));
    PlaceCentred(screenshotRow, m_checkScreenshotBeforeCombat);
    m_checkScreenshotAfterCombat =
        on.Check(BoundCheck(page, _("After Combat"), &m_screenshotAfterCombat));
    PlaceCentred(screenshotRow, m_checkScreenshotAfterCombat);
    m_checkScreenshotDefenseSkipped =
        on.Check(BoundCheck(page, _("Defense Skipped"), &m_screenshotDefenseSkipped));
    Place(screenshotRow, m_checkScreenshotDefenseSkipped);
    systemLines->Add(screenshotRow, 0, wxEXPAND, 0);

    auto* cleanRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkAutoCleanScreenshots = on.Check(
        BoundCheck(page, _("Auto Clean Screenshots more than"), &m_autoCleanScreenshot));
    PlaceCentred(cleanRow, m_checkAutoCleanScreenshots);
    m_textDaysScreenshotKept = on.Text(Number(page, wxEmptyString, &m_daysScreenshotKept, 30));
    PlaceCentred(cleanRow, m_textDaysScreenshotKept);
    m_labelDays = Label(page, _("days"));
    PlaceCentred(cleanRow, m_labelDays);
    m_buttonCleanNow = WithColour(
        button(_("Clean Now"), wxCommandEventHandler(FrameMain::OnButtonClickCleanNow)),
        Colour::Red);
    Place(cleanRow, m_buttonCleanNow);
    m_buttonOpenFolder =
        button(_("Open Folder"), wxCommandEventHandler(FrameMain::OnButtonClickOpenFolder));
    Place(cleanRow, m_buttonOpenFolder);
    systemLines->Add(cleanRow, 0, wxEXPAND, 0);

    system.body->Add(systemLines, 0, wxEXPAND, 0);
    pageSizer->Add(system.group, 0, wxEXPAND, 0);

    page->SetSizer(pageSizer);
}
