#pragma once

#include "records/SettingsRecords.h"

#include <wx/dataview.h>

#include <array>

// The troop tuning editor's rows: a private copy of the settings' drop-priority table, one row per
// entry in priority order. The player sees and enters start batches counted from 1; the rows keep
// them as the settings do, from 0, so that a value the player did not touch goes back unchanged
// whatever a settings file held.
class MyListModel : public wxDataViewVirtualListModel {
public:
    enum EColumn : unsigned {
        eTroop,
        eStartBatch,
        eSubGroupCount,
        eMaxPerDirection,
        eAveragePerDir,
        eMinPerCollector,
        eScatter,
        eDelayTimeAfter,
        eColumnCount,
    };

    struct SColumn {
        const char* title; // untranslated
        const char* type;  // wxVariant type of the column's values
    };
    static const std::array<SColumn, eColumnCount>& Columns();

    // Copies the application's table under the settings mutex.
    MyListModel();

    unsigned int GetColumnCount() const override;
    wxString GetColumnType(unsigned int col) const override;
    void GetValueByRow(wxVariant& value, unsigned row, unsigned col) const override;
    bool SetValueByRow(const wxVariant& value, unsigned row, unsigned col) override;
    bool GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const override;

    // Swap the item's row with its neighbour; false (and nothing changes) when there is none.
    bool MoveUp(const wxDataViewItem& item);
    bool MoveDown(const wxDataViewItem& item);

    // Replaces every row by the table's entries in key order; the list takes the table's size.
    void Replace(const Ravelin::MapTroopParams& policies);
    // The rows in the settings' form, keyed 0, 1, 2 ...
    Ravelin::MapTroopParams Policies() const;

    // The leading whole number of an entered text: blanks skipped, an optional sign, the digits up
    // to the first other character; 0 without digits. Beyond the int range it stops at the limit.
    static std::int32_t LeadingWholeNumber(const wxString& text);

private:
    bool _Swap(unsigned upper);

    Tamsel::Vector<Ravelin::SPolicyParams> m_rows;
};
