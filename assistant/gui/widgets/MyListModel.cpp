#include "assistant/gui/widgets/MyListModel.h"

#include "assistant/gui/widgets/ListShading.h"
#include "assistant/gui/widgets/TroopNames.h"
#include "assistant/settings/ApplicationServices.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace {

constexpr std::int32_t kMaxStartBatch = 8;

struct SRange {
    std::int32_t low;
    std::int32_t high;
};

// The start batch's text colour, by the batch shown (1 to 8).
const std::array<wxColour, kMaxStartBatch>& BatchColours()
{
    static const std::array<wxColour, kMaxStartBatch> colours = {
        wxColour(255, 0, 0),   wxColour(80, 240, 120), wxColour(0, 0, 255),   wxColour(255, 201, 14),
        wxColour(0, 255, 255), wxColour(255, 0, 255),  wxColour(181, 230, 29), wxColour(255, 127, 39),
    };
    return colours;
}

std::int32_t Clamp(std::int32_t value, SRange range)
{
    return std::clamp(value, range.low, range.high);
}

// The entered number of a text cell: a number when the view hands one over, else its text.
std::int32_t EnteredNumber(const wxVariant& value)
{
    if (value.GetType() == "long")
        return static_cast<std::int32_t>(std::clamp<long>(value.GetLong(), std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
    return MyListModel::LeadingWholeNumber(value.MakeString());
}

// The start batch as the player counts it, from 1; in 64 bits, where every stored batch has one.
long ShownBatch(const Ravelin::SPolicyParams& row)
{
    return static_cast<long>(row.startBatch) + 1;
}

} // namespace

const std::array<MyListModel::SColumn, MyListModel::eColumnCount>& MyListModel::Columns()
{
    static const std::array<SColumn, eColumnCount> columns = {{
        {"Troop Type", "string"},
        {"Start Batch", "long"},
        {"SubGroup Drop Count", "long"},
        {"Max per Direction", "long"},
        {"Average per Direction", "bool"},
        {"Min per Collector", "long"},
        {"Scatter", "bool"},
        {"Delay Time After", "long"},
    }};
    return columns;
}

MyListModel::MyListModel()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    std::lock_guard lock(app.settingsMutex);
    for (const auto& [key, policy] : app.settings.tune.policies) {
        m_rows.push_back(policy);
        RowAppended();
    }
}

unsigned int MyListModel::GetColumnCount() const
{
    return eColumnCount;
}

wxString MyListModel::GetColumnType(unsigned int col) const
{
    return col < eColumnCount ? wxString(Columns()[col].type) : wxString();
}

void MyListModel::GetValueByRow(wxVariant& value, unsigned row, unsigned col) const
{
    if (row >= m_rows.size())
        return;
    const Ravelin::SPolicyParams& policy = m_rows[row];
    switch (col) {
    case eTroop: value = TroopDisplayName(policy.troop); break;
    case eStartBatch: value = ShownBatch(policy); break;
    case eSubGroupCount: value = static_cast<long>(policy.subGroupCount); break;
    case eMaxPerDirection: value = static_cast<long>(policy.maxPerDirection); break;
    case eAveragePerDir: value = policy.averagePerDir; break;
    case eMinPerCollector: value = static_cast<long>(policy.minDropPerPoint); break;
    case eScatter: value = policy.scatter; break;
    case eDelayTimeAfter: value = static_cast<long>(policy.delayTimeAfter); break;
    default: break;
    }
}

bool MyListModel::SetValueByRow(const wxVariant& value, unsigned row, unsigned col)
{
    if (row >= m_rows.size())
        return false;
    Ravelin::SPolicyParams& policy = m_rows[row];
    switch (col) {
    case eStartBatch: policy.startBatch = Clamp(EnteredNumber(value), {1, kMaxStartBatch}) - 1; break;
    case eSubGroupCount: {
        const std::int32_t entered = EnteredNumber(value);
        policy.subGroupCount = entered < 1 ? 1 : std::min(entered, policy.maxPerDirection);
        break;
    }
    case eMaxPerDirection: policy.maxPerDirection = Clamp(EnteredNumber(value), {1, 100}); break;
    case eAveragePerDir: policy.averagePerDir = value.GetBool(); break;
    case eMinPerCollector: policy.minDropPerPoint = Clamp(EnteredNumber(value), {1, 20}); break;
    case eScatter: policy.scatter = value.GetBool(); break;
    case eDelayTimeAfter: policy.delayTimeAfter = Clamp(EnteredNumber(value), {0, 5000}); break;
    default: break; // the troop column and unknown columns take nothing
    }
    return true;
}

bool MyListModel::GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const
{
    bool set = false;
    if (IsShadedRow(row)) {
        attr.SetBackgroundColour(ShadedRowColour());
        set = true;
    }
    if (col == eStartBatch && row < m_rows.size()) {
        const long batch = ShownBatch(m_rows[row]);
        if (batch >= 1 && batch <= kMaxStartBatch) {
            attr.SetColour(BatchColours()[static_cast<std::size_t>(batch - 1)]);
            set = true;
        }
    }
    return set;
}

bool MyListModel::MoveUp(const wxDataViewItem& item)
{
    if (!item.IsOk())
        return false;
    const unsigned row = GetRow(item);
    return row >= 1 && _Swap(row - 1);
}

bool MyListModel::MoveDown(const wxDataViewItem& item)
{
    if (!item.IsOk())
        return false;
    return _Swap(GetRow(item));
}

bool MyListModel::_Swap(unsigned upper)
{
    if (upper + 1 >= m_rows.size())
        return false;
    std::swap(m_rows[upper], m_rows[upper + 1]);
    RowChanged(upper);
    RowChanged(upper + 1);
    return true;
}

void MyListModel::Replace(const Ravelin::MapTroopParams& policies)
{
    m_rows.clear();
    for (const auto& [key, policy] : policies)
        m_rows.push_back(policy);
    Reset(static_cast<unsigned>(m_rows.size()));
}

Ravelin::MapTroopParams MyListModel::Policies() const
{
    Ravelin::MapTroopParams policies;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        policies[static_cast<std::int32_t>(row)] = m_rows[row];
    return policies;
}

std::int32_t MyListModel::LeadingWholeNumber(const wxString& text)
{
    auto it = text.begin();
    while (it != text.end() && wxIsspace(*it))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    // Counted as a magnitude one past the largest int, so that both limits are reachable.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
        magnitude = std::min(magnitude * 10 + ((*it).GetValue() - '0'), kLimit);
    const std::int64_t number = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(number);
}
