#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/SettingsBinding.h"
#include "assistant/gui/mainwindow/SettingsFileTexts.h"
#include "assistant/gui/widgets/HintBox.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/SpecialistSettings.h"
#include "protocol/ProtocolUILogic_Server.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <mutex>

namespace {

constexpr long kSaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

void TellRobotSettingsChanged()
{
    Robot::getSingleton().PostUIPacket(ProtocolUILogic_Server::MakePacket_SettingsChanged());
}

Tamsel::WString WideOf(const wxString& text)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(WxStringToUtf8(text), wide);
    return wide;
}

} // namespace

// ---- binding -----------------------------------------------------------------------------------

SettingsBindingPages GUIFrameMain::BoundPages()
{
    return {*this, *this, *this, *this, *this, *this};
}

void GUIFrameMain::TransferSettingsToWidgets()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    std::lock_guard lock(app.settingsMutex);
    CopySettingsToMembers(BoundPages(), app.settings);
    donateModel->Reload();
    const auto buttons = PickButtons(*this, *this);
    for (std::size_t key = 0; key < buttons.size(); ++key)
        buttons[key]->SetLabel(PickLabel(app.settings.pickBuildings, static_cast<std::int32_t>(key)));
}

void GUIFrameMain::TransferSettingsFromWidgets()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        CopySettingsFromMembers(BoundPages(), app.settings);
        app.settingsModified = true;
    }
    UpdateTitle();
}

void GUIFrameMain::PushSettingsIntoWidgets()
{
    reloadingSettings = true;
    TransferSettingsToWidgets();
    TransferDataToWindow();
    reloadingSettings = false;
}

void GUIFrameMain::OnPageBuilt(wxWindow& page)
{
    _ShowSettingsOn(page);
}

void GUIFrameMain::_ShowSettingsOn(wxWindow& part)
{
    reloadingSettings = true;
    {
        ApplicationServices& app = ApplicationServices::getSingleton();
        std::lock_guard lock(app.settingsMutex);
        CopySettingsToMembers(BoundPages(), app.settings);
    }
    part.TransferDataToWindow();
    reloadingSettings = false;
}

// ---- the controls' changes ----------------------------------------------------------------------

void GUIFrameMain::OnRadioSettingChanged(wxCommandEvent&)
{
    if (Validate() && TransferDataFromWindow())
        TransferSettingsFromWidgets();
}

void GUIFrameMain::OnChoiceSettingChanged(wxCommandEvent& event)
{
    OnRadioSettingChanged(event);
}

void GUIFrameMain::OnTextSettingChanged(wxCommandEvent& event)
{
    // Pushing the settings into the fields raises these events too; only the player's typing counts.
    if (reloadingSettings)
        return;
    OnRadioSettingChanged(event);
}

void GUIFrameMain::OnCheckSettingChanged(wxCommandEvent& event)
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    std::lock_guard lock(app.settingsMutex);
    const Ravelin::SCOCSettings before = app.settings;
    OnRadioSettingChanged(event);
    const Ravelin::SCOCSettings& after = app.settings;
    // The robot acts on these at once when they are switched on, not on its next look at the record.
    const struct {
        bool was, is;
        ProtocolUILogic_Server::EFeature feature;
    } switches[] = {
        {before.training.enableBoost, after.training.enableBoost, ProtocolUILogic_Server::eFeatureBoost},
        {before.upgrade.autoUpgradeWalls, after.upgrade.autoUpgradeWalls, ProtocolUILogic_Server::eFeatureUpgradeWalls},
        {before.upgrade.autoUpgradeBuildings, after.upgrade.autoUpgradeBuildings,
         ProtocolUILogic_Server::eFeatureUpgradeBuildings},
    };
    for (const auto& change : switches) {
        if (!change.was && change.is)
            Robot::getSingleton().PostUIPacket(ProtocolUILogic_Server::MakePacket_FeatureSwitchedOn(change.feature));
    }
}

// ---- files --------------------------------------------------------------------------------------

void GUIFrameMain::OnRibbonToolLoad(wxRibbonToolBarEvent&)
{
    const Tamsel::WString path = ChooseFile(_("Open a saved file"), _("*.coc"), wxFD_OPEN);
    if (path.empty())
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    // The file is read into a copy: a failed load changes neither the record nor the current file.
    const Ravelin::SSettingsFileResult loaded = app.LoadUserSettings(path, true);
    if (loaded) {
        std::lock_guard lock(app.settingsMutex);
        if (app.settings.tune.policies.empty())
            app.ResetTuneParams(false);
    }
    PushSettingsIntoWidgets();
    UpdateTitle();
    if (!loaded) {
        wxMessageBox(LoadFailureText(loaded, WideToWxString(SettingsFileWithFolder(path))), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    TellRobotSettingsChanged();
}

void GUIFrameMain::OnRibbonToolSave(wxRibbonToolBarEvent&)
{
    const ApplicationServices& app = ApplicationServices::getSingleton();
    if (!app.settingsPathChosen) {
        const Tamsel::WString path = ChooseFile(_("Save settings to a file"), _("*.coc"), kSaveStyle);
        if (!path.empty())
            SaveSettingsTo(path);
        return;
    }
    // Save As's file dialog asks before it replaces a file; the current file is written without one,
    // unless it holds other settings than those in use. While the defaults stand in for a refused
    // file, the current file's name ("default.coc" at first) is none the player chose for them and may
    // be another file of theirs: Save offers the refused file's place, and the registry goes on naming
    // that file.
    const Tamsel::WString path = app.RefusedFileStoodInFor().value_or(app.settingsPath);
    if (const std::optional<EOtherSettings> other = app.OtherSettingsIn(path);
        other && !PlayerAgreesToReplace(path, *other))
        return;
    SaveSettingsTo(path);
}

wxString GUIFrameMain::OtherSettingsClause(const Tamsel::WString& path, EOtherSettings other)
{
    const wxString file = WideToWxString(SettingsFileWithFolder(path));
    return other == EOtherSettings::eRefused ? wxString::Format(_("%s was refused when it was loaded"), file)
                                             : wxString::Format(_("%s holds settings that were never loaded"), file);
}

bool GUIFrameMain::PlayerAgreesToReplace(const Tamsel::WString& path, EOtherSettings other)
{
    const wxString question = OtherSettingsClause(path, other) +
                              _(": the settings in use are not the ones it holds.\n"
                                "Replace it with them? What it holds is kept beside it first.");
    return wxMessageBox(question, _("Question"), wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void GUIFrameMain::OnRibbonToolSaveAs(wxRibbonToolBarEvent&)
{
    const Tamsel::WString path = ChooseFile(_("Save settings to another file"), _("*.coc"), kSaveStyle);
    if (!path.empty())
        SaveSettingsTo(path);
}

Tamsel::WString GUIFrameMain::ChooseFile(const wxString& caption, const wxString& wildcard, long style)
{
    wxFileDialog dialog(this, caption, wxEmptyString, wxEmptyString, wildcard, style, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return WideOf(dialog.GetPath());
}

void GUIFrameMain::SaveSettingsTo(const Tamsel::WString& path)
{
    // A number typed beyond its range is saved as the range's end: the field the player has not
    // left yet shows it too.
    ShowHeldNumbers(BoundPages());
    const SSettingsSaved saved = ApplicationServices::getSingleton().SaveUserSettings(path);
    if (!saved) {
        const std::optional<SReplacedBytesNotKept>& notKept = saved.replacedBytesNotKept;
        const wxString text =
            notKept ? _("Write file failed!") + "\n" + OtherSettingsClause(path, *saved.replaced) +
                          wxString::Format(_(" and cannot be kept as %s (%s): it is not written over."),
                                           WideToWxString(notKept->copy), wxString::FromUTF8(notKept->reason))
                    : WriteFailureText(WideToWxString(SettingsFileWithFolder(path)), saved.writeFailure);
        wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    UpdateTitle();
    if (saved.replacedBytesKeptIn)
        ShowHint(this, OtherSettingsClause(path, *saved.replaced) +
                           wxString::Format(_(": what it held is kept in %s."), WideToWxString(*saved.replacedBytesKeptIn)));
}

// ---- ready settings -----------------------------------------------------------------------------

void GUIFrameMain::OnButtonClickGenerate(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        Ravelin::GenerateSpecialistSettings(app.settings, m_specialistLevel, m_specialistStage, m_specialistPrefer);
        app.settingsModified = true;
        UpdateTitle();
        PushSettingsIntoWidgets();
    }
    // The robot sees the new values on its next copy of the record.
    wxMessageBox(_("Generate OK! Remember to save it."), _("Hint"), wxOK | wxICON_INFORMATION, this);
}

void GUIFrameMain::OnButtonClickResetAllSettings(wxCommandEvent&)
{
    if (Robot::getSingleton().thinking) {
        wxMessageBox(_("Robot is working, operate this when it is idle."), _("Hint"), wxOK | wxICON_ERROR, this);
        return;
    }
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings = Ravelin::SCOCSettings();
        app.ResetSettings();
        PushSettingsIntoWidgets();
        app.settingsModified = true;
        UpdateTitle();
        TellRobotSettingsChanged();
    }
    wxMessageBox(_("Settings reset successfully."), _("Success"), wxOK | wxICON_INFORMATION, this);
}

// ---- donate rules -------------------------------------------------------------------------------

void GUIFrameMain::CopyDonateRulesToSettings()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.donate.donateSetting = donateModel->Rules();
        app.settingsModified = true;
    }
    UpdateTitle();
}

void GUIFrameMain::OnDonateValueChanged(wxDataViewEvent&)
{
    CopyDonateRulesToSettings();
}

void GUIFrameMain::MoveSelectedDonateRule(bool (DonateListModel::*move)(const wxDataViewItem&), int step)
{
    const wxDataViewItem item = m_dataViewDonate->GetSelection();
    const unsigned row = item.IsOk() ? donateModel->GetRow(item) : 0;
    if (!((*donateModel).*move)(item))
        return;
    m_dataViewDonate->Select(donateModel->GetItem(static_cast<unsigned>(static_cast<int>(row) + step)));
    CopyDonateRulesToSettings();
}

void GUIFrameMain::OnButtonClickMoveUp(wxCommandEvent&)
{
    MoveSelectedDonateRule(&DonateListModel::MoveUp, -1);
}

void GUIFrameMain::OnButtonClickMoveDown(wxCommandEvent&)
{
    MoveSelectedDonateRule(&DonateListModel::MoveDown, 1);
}
