#include "assistant/gui/dialogs/DialogAccountStats.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

namespace {

constexpr int kValueWidth = 120;

wxTextCtrl* Figure(wxWindow* parent, wxSizer* grid, Colour colour)
{
    wxTextCtrl* field = WithColour(DisplayField(parent, "0", kValueWidth, wxTE_RIGHT), colour);
    PlaceCentred(grid, field);
    return field;
}

wxTextCtrl* Count(wxWindow* parent, wxSizer* grid, int* value)
{
    wxTextCtrl* field =
        BoundNumber(parent, "0", value, wxSize(kValueWidth, -1), wxTE_READONLY | wxTE_RIGHT);
    PlaceCentred(grid, field);
    return field;
}

wxStaticBitmap* RowPicture(wxWindow* parent, wxSizer* grid, const char* path)
{
    wxStaticBitmap* picture = Picture(parent, path);
    PlaceCentred(grid, picture);
    return picture;
}

wxStaticText* Heading(wxWindow* parent, wxSizer* grid, const wxString& text)
{
    wxStaticText* heading = Label(parent, text);
    Place(grid, heading, wxALIGN_CENTER_HORIZONTAL);
    return heading;
}

void EmptyCell(wxSizer* grid)
{
    grid->Add(0, 0);
}

} // namespace

DialogAccountStats::DialogAccountStats(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = FlexGrid(4);
    EmptyCell(grid);
    m_labelTotalLoot = Heading(this, grid, _("Total Loot"));
    m_labelUpgradeWall = Heading(this, grid, _("Upgrade Wall"));
    m_labelUpgradeBuildings = Heading(this, grid, _("Upgrade Buildings"));

    m_bitmapGold = RowPicture(this, grid, "data/res/gold.png");
    m_textLootGold = Figure(this, grid, Colour::Amber);
    m_textGoldForWall = Figure(this, grid, Colour::Amber);
    m_textGoldForBuilding = Figure(this, grid, Colour::Amber);

    m_bitmapElixir = RowPicture(this, grid, "data/res/elixir.png");
    m_textLootElixir = Figure(this, grid, Colour::Violet);
    m_textElixirForWall = Figure(this, grid, Colour::Violet);
    m_textElixirForBuilding = Figure(this, grid, Colour::Violet);

    m_bitmapDarkElixir = RowPicture(this, grid, "data/res/darkElixir.png");
    m_textLootDarkElixir = Figure(this, grid, Colour::ButtonText);
    EmptyCell(grid);
    m_textDarkElixirForBuilding = Figure(this, grid, Colour::ButtonText);

    m_labelCombatTimes = Label(this, _("Combat Times:"));
    PlaceCentred(grid, m_labelCombatTimes);
    m_textCombatTimes = Count(this, grid, &_combatTimes);
    m_labelSearchTimes = Label(this, _("Search Times:"));
    Place(grid, m_labelSearchTimes, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    m_textSearchTimes = Count(this, grid, &_searchTimes);

    FinishAccountDialog(this, grid, nullptr);
}
