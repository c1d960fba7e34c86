#include "assistant/gui/mainwindow/DonateListModel.h"
#include "assistant/settings/ApplicationServices.h"

#include <gtest/gtest.h>

#include <wx/dataview.h>

namespace {

struct DonateListModelTest : testing::Test {
    DonateListModelTest()
    {
        app.troopNames = {"Barbarian", "Archer", "Giant"};
        Ravelin::DonateInfoList rules(3);
        for (std::size_t i = 0; i < rules.size(); ++i)
            rules[i].troop = static_cast<std::int32_t>(i);
        rules[1].provide = true;
        rules[2].troop = 40; // from a file made elsewhere
        app.settings.donate.donateSetting = rules;
        model->Reload();
    }

    wxVariant Value(unsigned row, unsigned column) const
    {
        wxVariant value;
        model->GetValueByRow(value, row, column);
        return value;
    }

    ApplicationServices app;
    wxObjectDataPtr<DonateListModel> model{new DonateListModel};
};

} // namespace

TEST_F(DonateListModelTest, CellsByBitNumberedColumns)
{
    EXPECT_EQ(model->GetColumnCount(), 11u);
    EXPECT_EQ(model->GetCount(), 3u);
    EXPECT_EQ(model->GetColumnType(1), "string");
    EXPECT_EQ(model->GetColumnType(2), "bool");
    EXPECT_EQ(Value(0, DonateListModel::eTroop).GetString(), "Barbarian");
    EXPECT_EQ(Value(2, DonateListModel::eTroop).GetString(), "40") << "a troop number without a name";
    EXPECT_TRUE(Value(1, DonateListModel::eProvide).GetBool());
    EXPECT_TRUE(Value(3, DonateListModel::eProvide).IsNull()) << "no such row";
    EXPECT_TRUE(Value(0, 3).IsNull()) << "no such column";

    // Every flag column writes its own flag and no other.
    const struct {
        unsigned column;
        bool Ravelin::SDonateInfo::*flag;
    } flags[] = {
        {2, &Ravelin::SDonateInfo::provide},     {4, &Ravelin::SDonateInfo::notRecog},
        {8, &Ravelin::SDonateInfo::notRequire},  {16, &Ravelin::SDonateInfo::clan},
        {32, &Ravelin::SDonateInfo::defense},    {64, &Ravelin::SDonateInfo::skipStar},
        {128, &Ravelin::SDonateInfo::longRange}, {256, &Ravelin::SDonateInfo::airForce},
        {512, &Ravelin::SDonateInfo::farming},   {1024, &Ravelin::SDonateInfo::anything},
    };
    for (const auto& f : flags) {
        model->Reload();
        Ravelin::SDonateInfo expected = model->Rules()[0];
        expected.*f.flag = true;
        EXPECT_TRUE(model->SetValueByRow(wxVariant(true), 0, f.column)) << f.column;
        EXPECT_EQ(model->Rules()[0], expected) << f.column;
        EXPECT_TRUE(Value(0, f.column).GetBool()) << f.column;
    }
    const Ravelin::DonateInfoList before = model->Rules();
    EXPECT_TRUE(model->SetValueByRow(wxVariant("Dragon"), 0, DonateListModel::eTroop));
    EXPECT_FALSE(model->SetValueByRow(wxVariant(true), 0, 3));
    EXPECT_FALSE(model->SetValueByRow(wxVariant(true), 0, 2048));
    EXPECT_FALSE(model->SetValueByRow(wxVariant(true), 3, 2));
    EXPECT_EQ(model->Rules(), before);
}

TEST_F(DonateListModelTest, RowLook)
{
    wxDataViewItemAttr attr;
    ASSERT_TRUE(model->GetAttrByRow(1, DonateListModel::eTroop, attr));
    EXPECT_EQ(attr.GetBackgroundColour(), wxColour(242, 242, 242));
    EXPECT_EQ(attr.GetColour(), wxColour(0, 0, 255)) << "a troop given shows blue";
    wxDataViewItemAttr flag;
    model->GetAttrByRow(1, DonateListModel::eProvide, flag);
    EXPECT_EQ(flag.GetColour(), wxColour(0, 0, 0));
    wxDataViewItemAttr first;
    model->GetAttrByRow(0, DonateListModel::eTroop, first);
    EXPECT_FALSE(first.HasBackgroundColour());
    EXPECT_EQ(first.GetColour(), wxColour(0, 0, 0));
    model->SetValueByRow(wxVariant(false), 1, DonateListModel::eProvide);
    wxDataViewItemAttr unticked;
    model->GetAttrByRow(1, DonateListModel::eTroop, unticked);
    EXPECT_EQ(unticked.GetColour(), wxColour(0, 0, 0));
    EXPECT_FALSE(model->GetAttrByRow(3, 1, attr));
}

TEST_F(DonateListModelTest, MovesAndReloads)
{
    EXPECT_FALSE(model->MoveUp(model->GetItem(0)));
    EXPECT_FALSE(model->MoveDown(model->GetItem(2)));
    EXPECT_FALSE(model->MoveUp(wxDataViewItem()));
    EXPECT_FALSE(model->MoveDown(wxDataViewItem()));
    EXPECT_EQ(model->Rules(), app.settings.donate.donateSetting);

    EXPECT_TRUE(model->MoveDown(model->GetItem(0)));
    EXPECT_EQ(model->Rules()[1].troop, 0);
    EXPECT_TRUE(model->MoveUp(model->GetItem(2)));
    EXPECT_EQ(model->Rules()[1].troop, 40);
    EXPECT_EQ(model->Rules()[2].troop, 0);

    model->Reload();
    model->Reload();
    EXPECT_EQ(model->Rules(), app.settings.donate.donateSetting);
    EXPECT_EQ(model->GetCount(), 3u);

    app.settings.donate.donateSetting.clear();
    model->Reload();
    EXPECT_EQ(model->GetCount(), 0u);
    EXPECT_FALSE(model->MoveUp(model->GetItem(0)));
    EXPECT_FALSE(model->MoveDown(model->GetItem(0)));
}
