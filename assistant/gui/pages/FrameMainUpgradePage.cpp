#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

wxTextCtrl* Reserve(wxWindow* page, int* value, int width)
{
    return Number(page, _("0"), value, width, wxTE_RIGHT);
}

} // namespace

void FrameMain::BuildUpgradePage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelUpgrade;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    m_checkBuildingsFirst =
        on.Check(Emphasis(BoundCheck(page, _("Check Buildings First"), &m_buildingsFirst)));
    Place(pageSizer, m_checkBuildingsFirst);

    // Reserve
    m_labelReserve = Emphasis(Label(page, _("Reserve")));
    Place(pageSizer, m_labelReserve);
    auto* reserveRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelReserveSpacer = Indent(page, kGroupIndent);
    Place(reserveRow, m_labelReserveSpacer);
    auto* reserves = FlexGrid(8);
    m_bitmapReserveGold = Picture(page, "data/res/gold.png");
    Place(reserves, m_bitmapReserveGold);
    m_textReserveGold =
        on.Text(WithColour(Reserve(page, &m_reserveGold, 80), Colour::DarkAmber));
    Place(reserves, m_textReserveGold);
    m_bitmapReserveElixir = Picture(page, "data/res/elixir.png");
    Place(reserves, m_bitmapReserveElixir);
    m_textReserveElixir = on.Text(WithColour(Reserve(page, &m_reserveElixir, 80), Colour::Violet));
    Place(reserves, m_textReserveElixir);
    m_bitmapReserveDarkElixir = Picture(page, "data/res/darkElixir.png");
    Place(reserves, m_bitmapReserveDarkElixir);
    m_textReserveDarkElixir =
        on.Text(WithColour(Reserve(page, &m_reserveDarkElixir, 65), Colour::WindowText));
    Place(reserves, m_textReserveDarkElixir);
    m_labelReserveIdleBuilders = Label(page, _("Idle Builders:"));
    PlaceCentred(reserves, m_labelReserveIdleBuilders);
    m_textReserveIdleBuilders = on.Text(Reserve(page, &m_reserveIdleBuilder, 55));
    m_textReserveIdleBuilders->SetMinSize(wxSize(50, -1));
    Place(reserves, m_textReserveIdleBuilders);
    reserveRow->Add(reserves, 1, wxEXPAND, 0);
    pageSizer->Add(reserveRow, 0, wxEXPAND, 0);

    // Walls
    m_checkWalls = on.Check(Emphasis(BoundCheck(page, _("Walls"), &m_autoUpgradeWalls)));
    Place(pageSizer, m_checkWalls);
    auto* wallsRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelWallsSpacer = Indent(page, kGroupIndent);
    Place(wallsRow, m_labelWallsSpacer);
    auto* wallsColumn = new wxBoxSizer(wxVERTICAL);
    auto* walls = FlexGrid(2);
    m_checkUseGold = on.Check(BoundCheck(page, _("Use Gold"), &m_upgradeWallsUseGold));
    PlaceCentred(walls, m_checkUseGold);
    m_choiceWallLevelGold = on.Choice(Choice(page,
                                             {_("Level 6 to Level 7"), _("Level 7 to Level 8"),
                                              _("Level 8 to Level 9"), _("Level 9 to Level 10"),
                                              _("Level 10 to Level 11")},
                                             &m_upgradeWallLevel, -1, 2));
    Place(walls, m_choiceWallLevelGold);
    m_checkUseElixir = on.Check(BoundCheck(page, _("Use Elixir"), &m_upgradeWallsUseElixir));
    PlaceCentred(walls, m_checkUseElixir);
    m_choiceWallLevelElixir = on.Choice(Choice(
        page, {_("Level 8 to Level 9"), _("Level 9 to Level 10"), _("Level 10 to Level 11")},
        &m_upgradeWallLevelElixir));
    Place(walls, m_choiceWallLevelElixir);
    wallsColumn->Add(walls, 0, wxEXPAND, 0);
    wallsRow->Add(wallsColumn, 0, wxEXPAND, 0);
    pageSizer->Add(wallsRow, 0, wxEXPAND, 0);

    // Buildings
    m_checkBuildings =
        on.Check(Emphasis(BoundCheck(page, _("Buildings"), &m_autoUpgradeBuildings)));
    Place(pageSizer, m_checkBuildings);
    auto* buildingsRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelBuildingsSpacer = Indent(page, kGroupIndent);
    Place(buildingsRow, m_labelBuildingsSpacer);
    auto* buildings = new wxBoxSizer(wxVERTICAL);
    m_labelUpgradePickNote =
        Label(page, _("Pick/Layout the buildings to upgrad. Reclick to clear the coordinate."));
    Place(buildings, m_labelUpgradePickNote, wxEXPAND);
    auto* pickRow = MakePickRow(page,
                                {&m_buttonUpgradePick1, &m_buttonUpgradePick2,
                                 &m_buttonUpgradePick3, &m_buttonUpgradePick4,
                                 &m_buttonUpgradePick5},
                                ID_BUTTON_UPGRADE_PICK_FIRST, 70, on);
    buildings->Add(pickRow, 0, wxEXPAND, 0);
    auto* layoutRow = new wxBoxSizer(wxHORIZONTAL);
    auto* layoutColumn = new wxBoxSizer(wxVERTICAL);
    m_checkEnableLayoutUpgrade = on.Check(
        BoundCheck(page, _("Enable Layout Upgrade at 3 o'clock"), &m_enableLayoutUpgrade));
    Place(layoutColumn, m_checkEnableLayoutUpgrade);
    layoutRow->Add(layoutColumn, 0, wxEXPAND, 0);
    m_bitmapUpgradeExample = Picture(page, "data/res/upgrade_example.png");
    Place(layoutRow, m_bitmapUpgradeExample);
    buildings->Add(layoutRow, 1, wxEXPAND, 0);
    buildingsRow->Add(buildings, 1, wxEXPAND, 0);
    pageSizer->Add(buildingsRow, 0, wxEXPAND, 0);

    m_checkAutoRearmReload =
        on.Check(Emphasis(BoundCheck(page, _("Auto Rearm/Reload"), &m_autoRearmReload)));
    Place(pageSizer, m_checkAutoRearmReload);

    page->SetSizer(pageSizer);
}
