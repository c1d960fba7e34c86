#include "assistant/gui/dialogs/GUIDialogAccountStats.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"

#include <cstdint>
#include <utility>

namespace {

wxString Figure(std::int64_t value)
{
    return wxString::Format("%" wxLongLongFmtSpec "d", static_cast<wxLongLong_t>(value));
}

} // namespace

GUIDialogAccountStats::GUIDialogAccountStats(wxWindow* parent)
    : DialogAccountStats(parent, wxID_ANY, _("Account Stats"))
{
    const ProtocolGameServer::SAccountInfo account = CopyRobotAccount();
    const std::pair<wxTextCtrl*, std::int64_t> figures[] = {
        {m_textLootGold, account.lootGold},
        {m_textGoldForWall, account.GoldForWall},
        {m_textGoldForBuilding, account.GoldForBuilding},
        {m_textLootElixir, account.lootElixir},
        {m_textElixirForWall, account.ElixirForWall},
        {m_textElixirForBuilding, account.ElxirForBuilding},
        {m_textLootDarkElixir, account.lootDarkElixir},
        {m_textDarkElixirForBuilding, account.DarkElixirForBuilding},
    };
    for (const auto& [field, value] : figures)
        field->ChangeValue(Figure(value));
    _combatTimes = static_cast<std::int32_t>(account.combatTimes);
    _searchTimes = static_cast<std::int32_t>(account.searchTimes);
}
