#include "assistant/gui/dialogs/GUIDialogTuneParameters.h"

#include "assistant/gui/widgets/WorkArea.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/SettingsDefaults.h"
#include "protocol/ProtocolUILogic_Server.h"

#include <wx/settings.h>

#include <cstddef>
#include <mutex>

namespace {

// A title of several words goes on two lines, broken at the space nearest its middle: the columns
// hold short numbers and check boxes, and their titles on one line would make the table wider than
// a small display.
wxString OnTwoLines(wxString title)
{
    const std::size_t middle = title.length() / 2;
    const auto distance = [middle](std::size_t at) { return at > middle ? at - middle : middle - at; };
    std::size_t breakAt = wxString::npos;
    for (std::size_t at = 0; at < title.length(); ++at) {
        if (title[at] == ' ' && (breakAt == wxString::npos || distance(at) < distance(breakAt)))
            breakAt = at;
    }
    if (breakAt != wxString::npos)
        title[breakAt] = '\n';
    return title;
}

} // namespace

GUIDialogTuneParameters::GUIDialogTuneParameters(wxWindow* parent)
    : DialogTuneParameters(parent), _model(new MyListModel)
{
    m_dataViewParameters->AssociateModel(_model.get());
    _AppendColumns();
    Bind(wxEVT_SHOW, &GUIDialogTuneParameters::_OnShowFitTable, this);
    _modified = false;
}

void GUIDialogTuneParameters::_AppendColumns()
{
    const auto& columns = MyListModel::Columns();
    for (unsigned col = 0; col < columns.size(); ++col) {
        const wxString type = columns[col].type;
        const wxAlignment align = col == MyListModel::eTroop ? wxALIGN_LEFT : wxALIGN_CENTER;
        wxDataViewRenderer* renderer = nullptr;
        if (type == "bool") {
            renderer = new wxDataViewToggleRenderer(type, wxDATAVIEW_CELL_ACTIVATABLE, align);
        } else {
            // A text renderer shows only values of its own type: the number columns say "long".
            const auto mode = col == MyListModel::eTroop ? wxDATAVIEW_CELL_INERT : wxDATAVIEW_CELL_EDITABLE;
            renderer = new wxDataViewTextRenderer(type, mode, align);
        }
        const wxString title = OnTwoLines(wxGetTranslation(columns[col].title));
        m_dataViewParameters->AppendColumn(
            new wxDataViewColumn(title, renderer, col, wxCOL_WIDTH_AUTOSIZE, align, wxDATAVIEW_COL_RESIZABLE));
    }
}

void GUIDialogTuneParameters::_OnShowFitTable(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    // The columns size themselves to their titles, which other desktops' fonts make wider than the
    // dialog was laid out for, and only once they show: the dialog grows so that every column
    // shows, as far as the work area allows.
    int columnsWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_dataViewParameters);
    for (unsigned col = 0; col < m_dataViewParameters->GetColumnCount(); ++col)
        columnsWidth += m_dataViewParameters->GetColumn(col)->GetWidth();
    const int missing = columnsWidth - m_dataViewParameters->GetClientSize().x;
    if (missing > 0)
        OpenInsideWorkArea(*this, GetSize() + wxSize(missing, 0));
}

void GUIDialogTuneParameters::OnButtonClickRecommendedDefault(wxCommandEvent& event)
{
    // The chosen table goes into the editor only; the settings keep theirs until OK.
    Ravelin::SCOCSettings defaults;
    Ravelin::ResetTuneParams(defaults, event.GetId() != ID_RECOMMENDED_DEFAULT);
    _model->Replace(defaults.tune.policies);
    _modified = true;
}

void GUIDialogTuneParameters::OnDataViewItemEditingDone(wxDataViewEvent&) {}

void GUIDialogTuneParameters::OnDataViewItemEditingStarted(wxDataViewEvent&) {}

void GUIDialogTuneParameters::OnDataViewItemStartEditing(wxDataViewEvent&) {}

void GUIDialogTuneParameters::OnDataViewItemValueChanged(wxDataViewEvent&)
{
    _modified = true;
}

void GUIDialogTuneParameters::OnButtonClickMoveUp(wxCommandEvent&)
{
    const wxDataViewItem item = m_dataViewParameters->GetSelection();
    if (!_model->MoveUp(item))
        return;
    _SelectRow(_model->GetRow(item) - 1);
    _modified = true;
}

void GUIDialogTuneParameters::OnButtonClickMoveDown(wxCommandEvent&)
{
    const wxDataViewItem item = m_dataViewParameters->GetSelection();
    if (!_model->MoveDown(item))
        return;
    _SelectRow(_model->GetRow(item) + 1);
    _modified = true;
}

void GUIDialogTuneParameters::_SelectRow(unsigned row)
{
    const wxDataViewItem item = _model->GetItem(row);
    m_dataViewParameters->Select(item);
    m_dataViewParameters->EnsureVisible(item);
}

void GUIDialogTuneParameters::OnButtonClickOK(wxCommandEvent&)
{
    if (_modified) {
        ApplicationServices& app = ApplicationServices::getSingleton();
        std::lock_guard lock(app.settingsMutex);
        app.settings.tune.policies = _model->Policies();
        app.settingsModified = true;
        if (Robot* robot = Robot::getSingletonPtr())
            robot->PostUIPacket(ProtocolUILogic_Server::MakePacket_SettingsChanged());
    }
    EndDialog(ID_TUNE_OK);
}
