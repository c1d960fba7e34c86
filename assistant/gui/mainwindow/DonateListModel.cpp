#include "assistant/gui/mainwindow/DonateListModel.h"

#include "assistant/gui/widgets/ListShading.h"
#include "assistant/gui/widgets/TroopNames.h"
#include "assistant/settings/ApplicationServices.h"

#include <mutex>
#include <utility>

bool Ravelin::SDonateInfo::*DonateListModel::FlagOf(unsigned col)
{
    using Ravelin::SDonateInfo;
    switch (col) {
    case eProvide: return &SDonateInfo::provide;
    case eNotRecog: return &SDonateInfo::notRecog;
    case eNotRequire: return &SDonateInfo::notRequire;
    case eClan: return &SDonateInfo::clan;
    case eDefense: return &SDonateInfo::defense;
    case eSkipStar: return &SDonateInfo::skipStar;
    case eLongRange: return &SDonateInfo::longRange;
    case eAirForce: return &SDonateInfo::airForce;
    case eFarming: return &SDonateInfo::farming;
    case eAnything: return &SDonateInfo::anything;
    default: return nullptr;
    }
}

wxString DonateListModel::GetColumnType(unsigned int col) const
{
    return col == eTroop ? "string" : "bool";
}

void DonateListModel::GetValueByRow(wxVariant& value, unsigned row, unsigned col) const
{
    if (row >= m_rows.size())
        return;
    const Ravelin::SDonateInfo& rule = m_rows[row];
    if (col == eTroop) {
        // A troop number from a file made elsewhere may name no troop: shown as the number.
        value = TroopDisplayName(rule.troop);
    } else if (bool Ravelin::SDonateInfo::*flag = FlagOf(col)) {
        value = rule.*flag;
    }
}

bool DonateListModel::SetValueByRow(const wxVariant& value, unsigned row, unsigned col)
{
    if (row >= m_rows.size())
        return false;
    if (col == eTroop)
        return true;
    bool Ravelin::SDonateInfo::*flag = FlagOf(col);
    if (!flag)
        return false;
    m_rows[row].*flag = value.GetBool();
    return true;
}

bool DonateListModel::GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const
{
    if (row >= m_rows.size())
        return false;
    if (IsShadedRow(row))
        attr.SetBackgroundColour(ShadedRowColour());
    const bool givenTroop = col == eTroop && m_rows[row].provide;
    attr.SetColour(givenTroop ? wxColour(0, 0, 255) : wxColour(0, 0, 0));
    return true;
}

void DonateListModel::Reload()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        m_rows = app.settings.donate.donateSetting;
    }
    Reset(static_cast<unsigned>(m_rows.size()));
}

std::optional<unsigned> DonateListModel::_RowOf(const wxDataViewItem& item) const
{
    if (!item.IsOk())
        return std::nullopt;
    const unsigned row = GetRow(item);
    if (row >= m_rows.size())
        return std::nullopt;
    return row;
}

bool DonateListModel::MoveUp(const wxDataViewItem& item)
{
    const std::optional<unsigned> row = _RowOf(item);
    if (!row || *row == 0)
        return false;
    _SwapWithNext(*row - 1);
    return true;
}

bool DonateListModel::MoveDown(const wxDataViewItem& item)
{
    const std::optional<unsigned> row = _RowOf(item);
    if (!row || *row + 1 >= m_rows.size())
        return false;
    _SwapWithNext(*row);
    return true;
}

void DonateListModel::_SwapWithNext(unsigned upper)
{
    std::swap(m_rows[upper], m_rows[upper + 1]);
    RowChanged(upper);
    RowChanged(upper + 1);
}
