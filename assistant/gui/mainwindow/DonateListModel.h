#pragma once

#include "records/SettingsRecords.h"

#include <wx/dataview.h>

#include <optional>

// The Donate page's table: a copy of the settings' donation rules, one row per rule. Its columns
// are numbered by single bits (1 the troop name, the flags from 2 to 1024), the numbers the page's
// columns ask for. The main window copies the rows back into the settings after every change.
class DonateListModel : public wxDataViewVirtualListModel {
public:
    enum EColumn : unsigned {
        eTroop = 1,
        eProvide = 2,
        eNotRecog = 4,
        eNotRequire = 8,
        eClan = 16,
        eDefense = 32,
        eSkipStar = 64,
        eLongRange = 128,
        eAirForce = 256,
        eFarming = 512,
        eAnything = 1024,
    };
    // The bits from 1 to 1024.
    static constexpr unsigned kColumnCount = 11;

    DonateListModel() : wxDataViewVirtualListModel(0) {}

    unsigned int GetColumnCount() const override { return kColumnCount; }
    wxString GetColumnType(unsigned int col) const override;
    void GetValueByRow(wxVariant& value, unsigned row, unsigned col) const override;
    bool SetValueByRow(const wxVariant& value, unsigned row, unsigned col) override;
    bool GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const override;

    // Replaces every row by the application's rules, read under the settings mutex.
    void Reload();

    // Swap the item's row with its neighbour; false (and nothing changes) when there is none.
    bool MoveUp(const wxDataViewItem& item);
    bool MoveDown(const wxDataViewItem& item);

    const Ravelin::DonateInfoList& Rules() const { return m_rows; }

private:
    // The flag a column shows; none for the troop column and numbers that are no column.
    static bool Ravelin::SDonateInfo::*FlagOf(unsigned col);
    // The row of an item; none without a valid item.
    std::optional<unsigned> _RowOf(const wxDataViewItem& item) const;
    void _SwapWithNext(unsigned upper);

    Ravelin::DonateInfoList m_rows;
};
