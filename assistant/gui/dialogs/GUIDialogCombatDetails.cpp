#include "assistant/gui/dialogs/GUIDialogCombatDetails.h"

#include "assistant/gui/widgets/DesktopOpen.h"
#include "assistant/gui/widgets/ListColumns.h"
#include "assistant/gui/widgets/ListShading.h"
#include "assistant/gui/widgets/WorkArea.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/Robot.h"
#include "engine/core/TimeStampText.h"
#include "engine/io/Path.h"
#include "engine/text/StringUtil.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace {

enum EColumn : long {
    eTime,
    eType,
    eResult,
    eTrophies,
    eActivity,
    eLootGold,
    eGoldShare,
    eLootElixir,
    eElixirShare,
    eLootDarkElixir,
    eDarkElixirShare,
    eBonusGoldElixir,
    eBonusDarkElixir,
};

// Titles of the columns, untranslated.
constexpr std::array<const char*, 13> kColumnTitles = {
    "Time",      "Type", "Result",           "Trophies", "Active/InActive",   "Loot Gold",        "%",
    "Loot Elixir", "%",  "Loot Dark Elixir", "%",        "Bonus Gold/Elixir", "Bonus Dark Elixir",
};

const char* const kHistoryFolder = "./CombatHistory/";

wxString MatchTags(std::int32_t kind)
{
    wxString tags;
    if (kind & Ravelin::eMatchResources)
        tags += _("Res:");
    if (kind & Ravelin::eMatchTownHallLevel)
        tags += _("TL:");
    if (kind & Ravelin::eMatchTownHallOutside)
        tags += _("TE:");
    if (kind & 0x10000)
        tags += _("DE:");
    return tags;
}

wxString ActivityText(std::int32_t activity)
{
    switch (activity) {
    case 0: return _("Active");
    case 1: return _("InActive");
    default: return _("N/A");
    }
}

// The shares of one resource over the attacks that were matched for resources. Loot and target
// are 32-bit, so loot x 100 is counted in 64 bits.
struct SShare {
    std::int64_t sum = 0;
    std::int64_t count = 0;

    // The cell text; a share is counted only where the target held something.
    wxString Add(std::int32_t loot, std::int32_t available, bool counted)
    {
        if (!counted || available <= 0)
            return "-";
        const std::int64_t share = std::int64_t{loot} * 100 / available;
        sum += share;
        ++count;
        return DecimalText(share) + "%";
    }
    std::int64_t Average() const { return sum / (count == 0 ? 1 : count); }
};

} // namespace

GUIDialogCombatDetails::GUIDialogCombatDetails(wxWindow* parent, Robot& robot)
    : DialogCombatDetails(parent), _robot(robot), _columns(*m_listResults, ListColumnsInView::kNoFreeText)
{
    {
        std::lock_guard lock(_robot.combatResultsLock);
        _results = _robot.combatResults;
    }
    _AppendColumns();
    _FillLines();
    FitColumnsToTitlesAndCells(*m_listResults);
    OpenInsideWorkArea(*this, SizeShowingEveryColumn(*this, *m_listResults));
    Layout();
    _columns.Fit();
    m_listResults->Bind(wxEVT_SIZE, &GUIDialogCombatDetails::_OnListSize, this);
}

void GUIDialogCombatDetails::_OnListSize(wxSizeEvent& event)
{
    event.Skip();
    _columns.Fit();
}

void GUIDialogCombatDetails::_AppendColumns()
{
    for (std::size_t col = 0; col < kColumnTitles.size(); ++col)
        m_listResults->InsertColumn(static_cast<long>(col), wxGetTranslation(kColumnTitles[col]));
}

void GUIDialogCombatDetails::_FillLines()
{
    SShare gold;
    SShare elixir;
    SShare darkElixir;
    for (std::size_t i = 0; i < _results.size(); ++i) {
        const Ravelin::SCombatResult& result = _results[i];
        const long line =
            m_listResults->InsertItem(static_cast<long>(i), Utf8ToWxString(Tamsel::TimeStampToText(result.time)));
        m_listResults->SetItemData(line, static_cast<long>(i));
        if (IsShadedRow(static_cast<unsigned long>(i)))
            m_listResults->SetItemBackgroundColour(line, ShadedRowColour());

        const bool forResources = (result.kind & Ravelin::eMatchResources) != 0;
        m_listResults->SetItem(line, eType, MatchTags(result.kind));
        m_listResults->SetItem(line, eResult, result.win ? _("Win") : _("Lose"));
        m_listResults->SetItem(line, eTrophies, DecimalText(result.trophies));
        m_listResults->SetItem(line, eActivity, ActivityText(result.activity));
        m_listResults->SetItem(line, eLootGold, DecimalText(result.lootGold));
        m_listResults->SetItem(line, eGoldShare, gold.Add(result.lootGold, result.availableGold, forResources));
        m_listResults->SetItem(line, eLootElixir, DecimalText(result.lootElixir));
        m_listResults->SetItem(line, eElixirShare, elixir.Add(result.lootElixir, result.availableElixir, forResources));
        m_listResults->SetItem(line, eLootDarkElixir, DecimalText(result.lootDarkElixir));
        m_listResults->SetItem(line, eDarkElixirShare,
                               darkElixir.Add(result.lootDarkElixir, result.availableDarkElixir, forResources));
        m_listResults->SetItem(line, eBonusGoldElixir, DecimalText(result.bonusGold));
        m_listResults->SetItem(line, eBonusDarkElixir, DecimalText(result.bonusDarkElixir));
        m_listResults->SetItemTextColour(line, result.win ? wxColour(0, 0, 0) : wxColour(242, 0, 0));
    }
    if (!_results.empty())
        m_textAverage->SetValue(wxString::Format(_("Gold: %lld%%, Elixir: %lld%%, Dark Elixir: %lld%%"),
                                                 static_cast<long long>(gold.Average()),
                                                 static_cast<long long>(elixir.Average()),
                                                 static_cast<long long>(darkElixir.Average())));
}

void GUIDialogCombatDetails::OnLeftDClick(wxMouseEvent& event)
{
    event.Skip();
    const long line = m_listResults->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (line < 0)
        return;
    const auto index = static_cast<std::size_t>(m_listResults->GetItemData(line));
    if (index >= _results.size() || _results[index].note.empty())
        return;
    _OpenInShell(Utf8ToWxString(_results[index].note));
}

void GUIDialogCombatDetails::OnButtonClickOpenFolder(wxCommandEvent&)
{
    _OpenInShell(Utf8ToWxString(Tamsel::Path(kHistoryFolder, true).ToString()));
}

void GUIDialogCombatDetails::_OpenInShell(const wxString& target)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(WxStringToUtf8(target), wide);
    OpenWithDesktop(this, wide);
}
