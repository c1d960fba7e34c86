#include "assistant/gui/dialogs/GUIDialogTuneParameters.h"
#include "assistant/settings/SettingsDefaults.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"
#include "tests/assistant/gui/widgets/MarkingCatalogue.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>

using GuiTest::RaiseFrom;
using GuiTest::WindowPtr;

namespace {

class TuneEditorProbe : public ModalRun<GUIDialogTuneParameters> {
public:
    TuneEditorProbe() : ModalRun(nullptr) {}

    using DialogTuneParameters::m_buttonBarbarianArcherDefault;
    using DialogTuneParameters::m_buttonMoveDown;
    using DialogTuneParameters::m_buttonMoveUp;
    using DialogTuneParameters::m_buttonOK;
    using DialogTuneParameters::m_buttonRecommendedDefault;
    using DialogTuneParameters::m_dataViewParameters;

    MyListModel& Model() { return *_model; }

    wxVariant Cell(unsigned row, unsigned col)
    {
        wxVariant value;
        _model->GetValueByRow(value, row, col);
        return value;
    }
    // An edit as the view makes it: the model takes the value and reports the change.
    void Edit(unsigned row, unsigned col, const wxVariant& value) { _model->ChangeValue(value, _model->GetItem(row), col); }
    void Select(unsigned row) { m_dataViewParameters->Select(_model->GetItem(row)); }
    int SelectedRow()
    {
        const wxDataViewItem item = m_dataViewParameters->GetSelection();
        return item.IsOk() ? static_cast<int>(_model->GetRow(item)) : -1;
    }
    void Click(wxButton* button) { RaiseFrom(button, wxEVT_BUTTON); }
};

Ravelin::SPolicyParams Policy(std::int32_t troop, std::int32_t startBatch)
{
    Ravelin::SPolicyParams policy;
    policy.troop = troop;
    policy.startBatch = startBatch;
    return policy;
}

Ravelin::MapTroopParams DefaultTable(bool barbarianArcher)
{
    Ravelin::SCOCSettings settings;
    Ravelin::ResetTuneParams(settings, barbarianArcher);
    return settings.tune.policies;
}

class TuneEditorTest : public ::testing::Test {
protected:
    void SetTable(const Ravelin::MapTroopParams& policies)
    {
        std::lock_guard lock(world.app.settingsMutex);
        world.app.settings.tune.policies = policies;
    }
    Ravelin::MapTroopParams LiveTable()
    {
        std::lock_guard lock(world.app.settingsMutex);
        return world.app.settings.tune.policies;
    }
    WindowPtr<TuneEditorProbe> Open()
    {
        WindowPtr<TuneEditorProbe> dialog(new TuneEditorProbe);
        dialog->StartRun();
        GuiTest::Flush();
        return dialog;
    }

    DialogTestWorld world;
};

} // namespace

TEST_F(TuneEditorTest, ShowsTheTableWithBatchesCountedFromOneInNumberColumns)
{
    const auto dialog = Open();
    MyListModel& model = dialog->Model();
    ASSERT_EQ(model.GetCount(), 16u);
    EXPECT_EQ(dialog->Cell(0, MyListModel::eTroop).GetString(), "Golem");
    EXPECT_EQ(dialog->Cell(0, MyListModel::eStartBatch).GetLong(), 1);
    EXPECT_EQ(dialog->Cell(4, MyListModel::eStartBatch).GetLong(), 2);
    EXPECT_EQ(dialog->Cell(0, MyListModel::eDelayTimeAfter).GetLong(), 1000);
    EXPECT_TRUE(dialog->Cell(0, MyListModel::eScatter).GetBool());
    EXPECT_TRUE(dialog->Cell(16, MyListModel::eStartBatch).IsNull());
    EXPECT_FALSE(dialog->IsModified());

    // The number columns are made for "long" values, or their cells stay blank.
    wxDataViewCtrl* view = dialog->m_dataViewParameters;
    ASSERT_EQ(view->GetColumnCount(), 8u);
    const char* const types[] = {"string", "long", "long", "long", "bool", "long", "bool", "long"};
    for (unsigned col = 0; col < 8; ++col) {
        EXPECT_EQ(view->GetColumn(col)->GetRenderer()->GetVariantType(), types[col]) << col;
        EXPECT_EQ(dialog->Cell(0, col).GetType(), types[col]) << col;
    }
}

TEST_F(TuneEditorTest, TroopIdsOutsideTheNamesShowAsNumbers)
{
    SetTable({{0, Policy(Ravelin::eWizard, 0)}, {1, Policy(16, 0)}, {2, Policy(-1, 0)}, {3, Policy(99999, 0)}});
    const auto dialog = Open();
    EXPECT_EQ(dialog->Cell(0, MyListModel::eTroop).GetString(), "Wizard");
    EXPECT_EQ(dialog->Cell(1, MyListModel::eTroop).GetString(), "16");
    EXPECT_EQ(dialog->Cell(2, MyListModel::eTroop).GetString(), "-1");
    EXPECT_EQ(dialog->Cell(3, MyListModel::eTroop).GetString(), "99999");
}

TEST_F(TuneEditorTest, TroopNamesPassThroughTheCatalogue)
{
    const ScopedMarkingCatalogue catalogue({"Wizard"});
    ASSERT_TRUE(catalogue.Loaded());
    SetTable({{0, Policy(Ravelin::eWizard, 0)}});
    const auto dialog = Open();
    EXPECT_EQ(dialog->Cell(0, MyListModel::eTroop).GetString().utf8_string(), "{Wizard}");
}

TEST_F(TuneEditorTest, EnteredNumbersAreReadAndClamped)
{
    struct Case {
        unsigned col;
        wxVariant entered;
        long stored;
    };
    const Case cases[] = {
        {MyListModel::eStartBatch, "0", 1},
        {MyListModel::eStartBatch, "9", 8},
        {MyListModel::eStartBatch, "abc", 1},
        {MyListModel::eStartBatch, "3xyz", 3},
        {MyListModel::eStartBatch, "  +5", 5},
        {MyListModel::eSubGroupCount, "50", 20}, // this row's Max per Direction
        {MyListModel::eSubGroupCount, "-3", 1},
        {MyListModel::eMaxPerDirection, "0", 1},
        {MyListModel::eMaxPerDirection, "101", 100},
        {MyListModel::eMinPerCollector, "21", 20},
        {MyListModel::eDelayTimeAfter, "-5", 0},
        {MyListModel::eDelayTimeAfter, "6000", 5000},
        // Beyond the int range the number stops at the limit instead of wrapping around
        // (4294967296 would wrap to 0, -4294967295 to 1).
        {MyListModel::eDelayTimeAfter, "4294967296", 5000},
        {MyListModel::eDelayTimeAfter, "-4294967295", 0},
        {MyListModel::eDelayTimeAfter, "99999999999999999999999", 5000},
        // The view may hand over a number instead of a text.
        {MyListModel::eDelayTimeAfter, wxVariant(6000L), 5000},
    };
    SetTable({{0, Policy(Ravelin::eBarbarian, 0)}});
    const auto dialog = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " entered " << c.entered.MakeString());
        dialog->Edit(0, c.col, c.entered);
        EXPECT_EQ(dialog->Cell(0, c.col).GetLong(), c.stored);
    }
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(TuneEditorTest, LeadingWholeNumber)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 0},           {"-", 0},           {" \t 12ab", 12},    {"-7", -7},           {"+7", 7},
        {"1 2", 1},        {"x1", 0},          {"2147483647", kMax}, {"2147483648", kMax}, {"-2147483648", kMin},
        {"-2147483649", kMin},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(MyListModel::LeadingWholeNumber(text), number) << '"' << text << '"';
}

// A settings file may hold any start batch: the editor shows it counted from 1 without wrapping
// around, and writes an untouched one back as it was.
TEST_F(TuneEditorTest, ExtremeStartBatchesShowAndGoBackUnchanged)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const Ravelin::MapTroopParams table = {{0, Policy(Ravelin::eGiant, kMax)}, {1, Policy(Ravelin::eArcher, kMin)}};
    SetTable(table);
    const auto dialog = Open();
    EXPECT_EQ(dialog->Cell(0, MyListModel::eStartBatch).GetLong(), 2147483648L);
    EXPECT_EQ(dialog->Cell(1, MyListModel::eStartBatch).GetLong(), -2147483647L);
    wxDataViewItemAttr look;
    dialog->Model().GetAttrByRow(0, MyListModel::eStartBatch, look);
    EXPECT_FALSE(look.HasColour());

    dialog->Edit(0, MyListModel::eDelayTimeAfter, "100");
    dialog->Click(dialog->m_buttonOK);
    Ravelin::MapTroopParams expected = table;
    expected[0].delayTimeAfter = 100;
    EXPECT_EQ(LiveTable(), expected);
    world.TakePostedMessageIds();
}

TEST_F(TuneEditorTest, CheckBoxesAndTheTroopColumn)
{
    SetTable({{0, Policy(Ravelin::eGiant, 0)}});
    const auto dialog = Open();
    dialog->Edit(0, MyListModel::eAveragePerDir, true);
    dialog->Edit(0, MyListModel::eScatter, true);
    EXPECT_TRUE(dialog->Cell(0, MyListModel::eAveragePerDir).GetBool());
    EXPECT_TRUE(dialog->Cell(0, MyListModel::eScatter).GetBool());
    EXPECT_TRUE(dialog->Model().SetValueByRow("Dragon", 0, MyListModel::eTroop));
    EXPECT_EQ(dialog->Cell(0, MyListModel::eTroop).GetString(), "Giant");
    EXPECT_FALSE(dialog->Model().SetValueByRow("5", 1, MyListModel::eStartBatch));
}

TEST_F(TuneEditorTest, MovesKeepTheMovedTroopSelected)
{
    SetTable({{0, Policy(Ravelin::eGiant, 0)}, {1, Policy(Ravelin::eArcher, 1)}, {2, Policy(Ravelin::eWizard, 2)}});
    const auto dialog = Open();
    auto troopAt = [&](unsigned row) { return dialog->Cell(row, MyListModel::eTroop).GetString(); };

    dialog->Select(1);
    dialog->Click(dialog->m_buttonMoveUp);
    EXPECT_EQ(troopAt(0), "Archer");
    EXPECT_EQ(troopAt(1), "Giant");
    EXPECT_EQ(dialog->Cell(0, MyListModel::eStartBatch).GetLong(), 2); // the whole record moved
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_TRUE(dialog->IsModified());

    dialog->Click(dialog->m_buttonMoveDown);
    dialog->Click(dialog->m_buttonMoveDown);
    EXPECT_EQ(troopAt(0), "Giant");
    EXPECT_EQ(troopAt(1), "Wizard");
    EXPECT_EQ(troopAt(2), "Archer");
    EXPECT_EQ(dialog->SelectedRow(), 2);
}

TEST_F(TuneEditorTest, MovesAtTheEndsOrWithoutSelectionDoNothing)
{
    SetTable({{0, Policy(Ravelin::eGiant, 0)}, {1, Policy(Ravelin::eArcher, 1)}});
    const auto dialog = Open();
    const Ravelin::MapTroopParams before = dialog->Model().Policies();

    dialog->Click(dialog->m_buttonMoveUp);
    dialog->Click(dialog->m_buttonMoveDown);
    dialog->Select(0);
    dialog->Click(dialog->m_buttonMoveUp);
    dialog->Select(1);
    dialog->Click(dialog->m_buttonMoveDown);

    EXPECT_EQ(dialog->Model().Policies(), before);
    EXPECT_FALSE(dialog->IsModified());
}

// The default buttons fill the editor only: closing without OK leaves the settings, the modified
// flag and the robot untouched.
TEST_F(TuneEditorTest, ResetThenCancelLeavesTheLiveSettings)
{
    for (const bool barbarianArcher : {false, true}) {
        SCOPED_TRACE(barbarianArcher ? "Barbarian, Archer" : "Recommended Default");
        SetTable({{0, Policy(Ravelin::eWitch, 3)}});
        const Ravelin::MapTroopParams live = LiveTable();
        const auto dialog = Open();

        dialog->Click(barbarianArcher ? dialog->m_buttonBarbarianArcherDefault : dialog->m_buttonRecommendedDefault);
        EXPECT_EQ(dialog->Model().Policies(), DefaultTable(barbarianArcher));
        EXPECT_TRUE(dialog->IsModified());

        dialog->Close();
        GuiTest::Flush();
        EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
        EXPECT_EQ(LiveTable(), live);
        EXPECT_FALSE(world.app.settingsModified);
        EXPECT_TRUE(world.TakePostedMessageIds().empty());
    }
}

// The list takes the size of the table it shows, whatever size the settings' table had.
TEST_F(TuneEditorTest, ResetResizesTheList)
{
    for (const std::size_t rows : {std::size_t{3}, std::size_t{20}}) {
        SCOPED_TRACE(rows);
        Ravelin::MapTroopParams table;
        for (std::size_t row = 0; row < rows; ++row)
            table[static_cast<std::int32_t>(row)] = Policy(static_cast<std::int32_t>(row % 16), 0);
        SetTable(table);
        const auto dialog = Open();
        ASSERT_EQ(dialog->Model().GetCount(), rows);

        dialog->Click(dialog->m_buttonRecommendedDefault);
        GuiTest::Flush();
        EXPECT_EQ(dialog->Model().GetCount(), 16u);
        EXPECT_EQ(dialog->Cell(15, MyListModel::eTroop).GetString(), "Wizard");

        dialog->Click(dialog->m_buttonOK);
        EXPECT_EQ(LiveTable(), DefaultTable(false));
        world.TakePostedMessageIds();
    }
}

TEST_F(TuneEditorTest, OkWritesBackOnceAndTellsTheRobot)
{
    SetTable({{0, Policy(Ravelin::eGiant, 0)}, {1, Policy(Ravelin::eArcher, 7)}});
    const auto dialog = Open();
    dialog->Edit(0, MyListModel::eDelayTimeAfter, "1500");
    dialog->Edit(0, MyListModel::eStartBatch, "4");
    dialog->Select(1);
    dialog->Click(dialog->m_buttonMoveUp);

    dialog->Click(dialog->m_buttonOK);
    EXPECT_EQ(dialog->GetReturnCode(), DialogTuneParameters::ID_TUNE_OK);

    Ravelin::SPolicyParams giant = Policy(Ravelin::eGiant, 3);
    giant.delayTimeAfter = 1500;
    const Ravelin::MapTroopParams expected = {{0, Policy(Ravelin::eArcher, 7)}, {1, giant}};
    EXPECT_EQ(LiveTable(), expected);
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_EQ(world.TakePostedMessageIds(), std::vector<std::uint32_t>{ProtocolUILogic_Server::eSettingsChanged});
}

TEST_F(TuneEditorTest, OkWithoutChangesWritesNothing)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty table" : "default table");
        if (empty)
            SetTable({});
        const auto dialog = Open();
        // Written behind the editor's back: OK must not put the editor's copy over it.
        {
            std::lock_guard lock(world.app.settingsMutex);
            world.app.settings.tune.policies[0] = Policy(Ravelin::eLavaHound, 5);
        }
        const Ravelin::MapTroopParams live = LiveTable();

        dialog->Click(dialog->m_buttonOK);
        EXPECT_EQ(dialog->GetReturnCode(), DialogTuneParameters::ID_TUNE_OK);
        EXPECT_FALSE(dialog->IsModified());
        EXPECT_EQ(LiveTable(), live);
        EXPECT_FALSE(world.app.settingsModified);
        EXPECT_TRUE(world.TakePostedMessageIds().empty());
    }
}

TEST_F(TuneEditorTest, RowLook)
{
    Ravelin::MapTroopParams table;
    for (std::int32_t row = 0; row < 9; ++row)
        table[row] = Policy(row, row); // shown as batches 1 to 9
    SetTable(table);
    const auto dialog = Open();
    const wxColour batchColours[] = {{255, 0, 0},   {80, 240, 120}, {0, 0, 255},   {255, 201, 14},
                                     {0, 255, 255}, {255, 0, 255},  {181, 230, 29}, {255, 127, 39}};
    for (unsigned row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        wxDataViewItemAttr batch;
        const bool batchSet = dialog->Model().GetAttrByRow(row, MyListModel::eStartBatch, batch);
        wxDataViewItemAttr troop;
        const bool troopSet = dialog->Model().GetAttrByRow(row, MyListModel::eTroop, troop);

        const bool shaded = row % 2 == 1;
        EXPECT_EQ(troopSet, shaded);
        EXPECT_EQ(troop.HasBackgroundColour(), shaded);
        if (shaded) {
            EXPECT_EQ(troop.GetBackgroundColour(), wxColour(242, 242, 242));
        }
        if (row < 8) {
            EXPECT_TRUE(batchSet);
            EXPECT_EQ(batch.GetColour(), batchColours[row]);
        } else {
            EXPECT_FALSE(batch.HasColour()); // batch 9 cannot be entered, and has no colour
        }
    }
}

// The columns size themselves to their titles; the dialog makes room for all of them.
TEST_F(TuneEditorTest, EveryColumnShows)
{
    const auto dialog = Open();
    wxDataViewCtrl* view = dialog->m_dataViewParameters;
    int columnsWidth = 0;
    for (unsigned col = 0; col < view->GetColumnCount(); ++col)
        columnsWidth += view->GetColumn(col)->GetWidth();
    EXPECT_GT(columnsWidth, 0);
    EXPECT_LE(columnsWidth, view->GetClientSize().x);
}

TEST_F(TuneEditorTest, Screenshot)
{
    const auto dialog = Open();
    dialog->Select(2);
    EXPECT_FALSE(GuiTest::SaveWindowPng(&*dialog, "DialogTuneParameters").empty());
}
