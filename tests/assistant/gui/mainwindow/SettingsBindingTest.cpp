#include "assistant/settings/SettingRanges.h"
#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"
#include "records/SettingsFields.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>

#include <climits>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using GuiTest::WindowPtr;

namespace {

// ---- the record seen through its field table (the settings file's names), not the binding ----

template <class T>
concept Describable = requires(T& value) { Ravelin::Describe(value, [](const char*, auto&) {}); };
template <class T>
concept KeyedMap = requires { typename T::key_type; typename T::mapped_type; };

// "training.trainingInfoes[4].restUnit" as "training", "trainingInfoes", "4", "restUnit".
std::vector<std::string> SplitPath(const std::string& path)
{
    std::string dotted;
    for (const char c : path) {
        if (c == '[')
            dotted += '.';
        else if (c != ']')
            dotted += c;
    }
    std::vector<std::string> parts;
    std::stringstream stream(dotted);
    for (std::string part; std::getline(stream, part, '.');)
        parts.push_back(part);
    return parts;
}

template <class T>
void* Resolve(T& value, std::span<const std::string> parts)
{
    if (parts.empty())
        return &value;
    if constexpr (KeyedMap<T>) {
        const auto entry = value.find(std::stoi(parts[0]));
        return entry == value.end() ? nullptr : Resolve(entry->second, parts.subspan(1));
    } else if constexpr (Describable<T>) {
        void* found = nullptr;
        Ravelin::Describe(value, [&](const char* name, auto& member) {
            if (!found && parts[0] == name)
                found = Resolve(member, parts.subspan(1));
        });
        return found;
    } else {
        return nullptr;
    }
}

template <class Field>
Field& At(Ravelin::SCOCSettings& record, const std::string& path)
{
    const std::vector<std::string> parts = SplitPath(path);
    void* field = Resolve(record, parts);
    if (!field)
        throw std::runtime_error("no field " + path);
    return *static_cast<Field*>(field);
}

// Every field that holds a value (lists count as one), by path.
template <class T>
void CollectLeaves(T& value, const std::string& path, std::map<std::string, const void*>& leaves)
{
    const auto child = [&path](const std::string& name) { return path.empty() ? name : path + "." + name; };
    if constexpr (KeyedMap<T>) {
        for (auto& [key, entry] : value)
            CollectLeaves(entry, path + "[" + std::to_string(key) + "]", leaves);
    } else if constexpr (Describable<T>) {
        Ravelin::Describe(value, [&](const char* name, auto& member) { CollectLeaves(member, child(name), leaves); });
    } else {
        leaves[path] = &value;
    }
}

// ---- the binding table, as one list ----

enum class EKind { eFlag, eNumber, eChoice, eChoiceFlag };

struct SBound {
    std::string path;
    EKind kind;
    wxWindow* control;
    void* member;
    void* field;
};

struct TableReader {
    std::vector<SBound>& out;
    void Flag(const char* path, wxWindow* control, bool& member, bool& field)
    {
        out.push_back({path, EKind::eFlag, control, &member, &field});
    }
    void Number(const char* path, wxTextCtrl* control, int& member, std::int32_t& field)
    {
        out.push_back({path, EKind::eNumber, control, &member, &field});
    }
    void Choice(const char* path, wxChoice* control, int& member, std::int32_t& field)
    {
        out.push_back({path, EKind::eChoice, control, &member, &field});
    }
    void ChoiceFlag(const char* path, wxChoice* control, int& member, bool& field)
    {
        out.push_back({path, EKind::eChoiceFlag, control, &member, &field});
    }
};

std::vector<SBound> BoundFields(MainWindowProbe& window, Ravelin::SCOCSettings& record)
{
    std::vector<SBound> bound;
    DescribeSettingsBindings(window.BoundPages(), record, TableReader{bound});
    return bound;
}

// Fields no control edits: the transfers must leave them alone. A trailing "." or "[" matches a
// prefix.
const char* const kUnbound[] = {
    "version", "training.totalUnitCount", "match.skipDefense.wall12",
    "match.ethBatch1.dropBK", "match.ethBatch1.dropAQ", "match.ethBatch1.dropRage", "match.ethBatch1.dropHealing",
    "match.ethBatch1.maxTroops", "match.ethBatch1.abortAtSuccess",
    "match.ethBatch2.maxTroops", "match.ethBatch2.abortAtSuccess",
    "match.ethBatch3.giant", "match.ethBatch3.barbarian", "match.ethBatch3.archer", "match.ethBatch3.minion",
    "match.ethBatch3.wizard",
    "combat.inactiveDropSetting.activeDropRage", "combat.inactiveDropSetting.activeDropHealing",
    "combat.ethDropSetting.", "combat.activeDropSetting.otherTroops[", "combat.inactiveDropSetting.otherTroops[",
    "tune.", "pickBuildings[", "donate.donateSetting",
    // The barracks table: the building kinds, the buildings without controls, the spell factories'
    // special units.
    "training.trainingInfoes[6].", "training.trainingInfoes[7].", "training.trainingInfoes[8].",
    "training.trainingInfoes[9].mType", "training.trainingInfoes[9].specialCount", "training.trainingInfoes[9].specialUnit",
    "training.trainingInfoes[9].specCount2", "training.trainingInfoes[9].specUnit2",
    "training.trainingInfoes[10].mType", "training.trainingInfoes[10].specialCount",
    "training.trainingInfoes[10].specialUnit", "training.trainingInfoes[10].specCount2",
    "training.trainingInfoes[10].specUnit2", "training.trainingInfoes[0].mType", "training.trainingInfoes[1].mType",
    "training.trainingInfoes[2].mType", "training.trainingInfoes[3].mType", "training.trainingInfoes[4].mType",
    "training.trainingInfoes[5].mType",
};

bool IsUnbound(const std::string& path)
{
    for (const std::string pattern : kUnbound) {
        if (pattern.back() == '.' || pattern.back() == '[' ? path.starts_with(pattern) : path == pattern)
            return true;
    }
    return false;
}

Ravelin::SCOCSettings StandardRecord()
{
    Ravelin::SCOCSettings record;
    Ravelin::ResetSettings(record);
    return record;
}

// Unbound fields away from their defaults, so that a transfer writing them would show.
void MarkUnboundFields(Ravelin::SCOCSettings& record)
{
    record.version = 1234;
    record.training.totalUnitCount = 99;
    record.match.skipDefense.wall12 = 4321;
    record.match.ethBatch1.dropRage = true;
    record.match.ethBatch1.dropBK = true;
    record.match.ethBatch3.giant = 55;
    record.combat.inactiveDropSetting.activeDropRage = 3;
    record.combat.ethDropSetting.dropCastle = false;
    record.pickBuildings[3] = {12, 34};
}

wxString ShownValue(const SBound& bound)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(bound.control))
        return check->GetValue() ? "1" : "0";
    if (auto* radio = dynamic_cast<wxRadioButton*>(bound.control))
        return radio->GetValue() ? "1" : "0";
    if (auto* choice = dynamic_cast<wxChoice*>(bound.control))
        return wxString::Format("%d", choice->GetSelection());
    return static_cast<wxTextCtrl*>(bound.control)->GetValue();
}

void Enter(const SBound& bound, int value)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(bound.control))
        check->SetValue(value != 0);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(bound.control)) {
        if (value)
            radio->SetValue(true);
    } else if (auto* choice = dynamic_cast<wxChoice*>(bound.control))
        choice->SetSelection(value);
    else
        static_cast<wxTextCtrl*>(bound.control)->ChangeValue(wxString::Format("%d", value));
}

void Store(Ravelin::SCOCSettings& record, const SBound& bound, int value)
{
    if (bound.kind == EKind::eFlag || bound.kind == EKind::eChoiceFlag)
        At<bool>(record, bound.path) = value != 0;
    else
        At<std::int32_t>(record, bound.path) = value;
}

// A value for every bound field in one pass. Numbers differ from each other in every pass, each
// within its setting's range; flags and choice indices are bit `pass` of the field's position, so
// that any two fields differ in some pass. Of the three radio buttons one is set. Ranges the
// transfer corrects are kept valid (every low bound comes before its high one).
int PassValue(const SBound& bound, std::size_t position, int pass, int shift)
{
    if (dynamic_cast<wxRadioButton*>(bound.control)) {
        static const std::map<std::string, int> kRadio = {{"noMatch", 0}, {"matchOnly", 1}, {"matchCombat", 2}};
        return kRadio.at(bound.path) == (pass + shift) % 3;
    }
    switch (bound.kind) {
    case EKind::eNumber: {
        const int value = pass * 500 + static_cast<int>(position) + 1 + shift;
        const std::optional<SSettingRange> range = FindSettingRange(bound.path);
        if (!range)
            return value;
        return static_cast<int>(range->lowest + (value - range->lowest) % (range->highest - range->lowest + 1));
    }
    default:
        return static_cast<int>((position >> pass) & 1u) ^ shift;
    }
}

} // namespace

// Each bound path names the field it is bound to in the settings file's own field table; no
// control, member or field is bound twice; every field of the record is bound or listed as not.
TEST(SettingsBinding, EveryFieldIsBoundOnceOrListedAsUnbound)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    Ravelin::SCOCSettings record = StandardRecord();
    const std::vector<SBound> bound = BoundFields(*window, record);
    EXPECT_EQ(bound.size(), 163u + 32u) << "one-to-one fields (the searches choice among them), the barracks table";

    std::set<std::string> paths;
    std::set<const void*> members, fields, controls;
    for (const SBound& b : bound) {
        EXPECT_EQ(Resolve(record, SplitPath(b.path)), b.field) << b.path;
        EXPECT_TRUE(paths.insert(b.path).second) << b.path;
        EXPECT_TRUE(members.insert(b.member).second) << b.path;
        EXPECT_TRUE(fields.insert(b.field).second) << b.path;
        ASSERT_NE(b.control, nullptr) << b.path;
        EXPECT_TRUE(controls.insert(b.control).second) << b.path;
    }
    std::map<std::string, const void*> leaves;
    CollectLeaves(record, "", leaves);
    for (const auto& [path, address] : leaves)
        EXPECT_NE(paths.contains(path), IsUnbound(path)) << path;
}

// The key check of the binding: values that differ field by field go from the record through the
// members into the controls, and typed into the controls come back through a change event into
// the same fields; nothing else of the record changes.
TEST(SettingsBinding, RecordControlsRecordRoundTrip)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    Ravelin::SCOCSettings scratch = StandardRecord();
    const std::size_t fieldCount = BoundFields(*window, scratch).size();
    for (int pass = 0; (fieldCount >> pass) > 0; ++pass) {
        SCOPED_TRACE(pass);
        Ravelin::SCOCSettings record = StandardRecord();
        MarkUnboundFields(record);
        const std::vector<SBound> bound = BoundFields(*window, scratch);
        for (std::size_t i = 0; i < bound.size(); ++i)
            Store(record, bound[i], PassValue(bound[i], i, pass, 0));
        world.app.settings = record;
        window->PushSettingsIntoWidgets();
        for (std::size_t i = 0; i < bound.size(); ++i)
            EXPECT_EQ(ShownValue(bound[i]), wxString::Format("%d", PassValue(bound[i], i, pass, 0))) << bound[i].path;

        Ravelin::SCOCSettings expected = world.app.settings;
        for (std::size_t i = 0; i < bound.size(); ++i) {
            Enter(bound[i], PassValue(bound[i], i, pass, 1));
            Store(expected, bound[i], PassValue(bound[i], i, pass, 1));
        }
        // The player's last keystroke: its change event carries every control into the record.
        window->Match().m_textTrophiesETH->SetValue(wxString::Format("%d", At<std::int32_t>(expected, "match.trophiesETH")));
        EXPECT_EQ(world.app.settings, expected);
    }
}

// A stored index that a choice has no entry for shows the nearest entry; a typed number beyond
// the int range is held at its end (it used to wrap to -1).
TEST(SettingsBinding, ValuesTheControlsCannotHold)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    world.app.settings.training.startMatchForce = 42;
    world.app.settings.match.resourcePriority = -3;
    window->PushSettingsIntoWidgets();
    EXPECT_EQ(window->Training().m_choiceStartMatchForce->GetSelection(), 9);
    EXPECT_EQ(window->Match().m_choicePriority->GetSelection(), 0);

    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX},
                 {" 12abc", 12},           {"abc", 0},                {"-17", -17}};
    for (const auto& c : cases) {
        window->Upgrade().m_textReserveGold->SetValue(c.typed);
        EXPECT_EQ(world.app.settings.upgrade.reserveGold, c.stored) << c.typed;
    }
}

// Batch 1's "Castle Reinforce" edits the batch's castle flag, like the check boxes of the same
// label in batches 2 and 3; its rage flag has no control.
TEST(SettingsBinding, BatchOneCastleReinforceIsTheCastleFlag)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxCheckBox* castle = window->Match().m_checkBatch1CastleReinforce;
    EXPECT_EQ(castle->GetLabel(), "Castle Reinforce");
    world.app.settings.match.ethBatch1.dropCastle = true;
    world.app.settings.match.ethBatch1.dropRage = false;
    window->PushSettingsIntoWidgets();
    EXPECT_TRUE(castle->GetValue());

    castle->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, castle->GetId());
    click.SetEventObject(castle);
    castle->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(world.app.settings.match.ethBatch1.dropCastle);
    EXPECT_FALSE(world.app.settings.match.ethBatch1.dropRage);
}

// The robot reads a trophy range as low to high: one whose low end lies above its high one is
// read from 0; the members keep what was typed.
TEST(SettingsBinding, ATrophyRangeUpsideDownStartsAtZero)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    FrameMainMatchPage& m = window->Match();
    const struct {
        int low, high;
        std::int32_t storedLow;
    } ranges[] = {{10, 6000, 10}, {3000, 2000, 0}, {2000, 2000, 2000}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.low << " - " << r.high);
        for (auto [low, high] : {std::pair{&m.m_resTrophiesLow, &m.m_resTrophiesHigh},
                                 std::pair{&m.m_ethTrophiesLow, &m.m_ethTrophiesHigh},
                                 std::pair{&m.m_thlTrophiesLow, &m.m_thlTrophiesHigh}}) {
            *low = r.low;
            *high = r.high;
        }
        window->TransferSettingsFromWidgets();
        const Ravelin::SSetting_match& stored = world.app.settings.match;
        for (auto [low, high] : {std::pair{stored.resTrophiesLow, stored.resTrophiesHigh},
                                 std::pair{stored.ethTrophiesLow, stored.ethTrophiesHigh},
                                 std::pair{stored.thlTrophiesLow, stored.thlTrophiesHigh}}) {
            EXPECT_EQ(low, r.storedLow);
            EXPECT_EQ(high, r.high);
        }
        EXPECT_EQ(m.m_resTrophiesLow, r.low);
    }
}

// The too-many-searches choice holds an index, the record a flag.
TEST(SettingsBinding, TooManySearchesChoice)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxChoice* action = window->Match().m_choiceTooManyMatchesAction;
    world.app.settings.match.atTooManySearches = true;
    window->PushSettingsIntoWidgets();
    EXPECT_EQ(action->GetSelection(), 1);
    action->SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, action->GetId());
    chosen.SetEventObject(action);
    action->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_FALSE(world.app.settings.match.atTooManySearches);
}

namespace {

// The range-checked settings no settings page shows: what the program keeps for itself, the
// buildings and units without controls, and the troop tuning, which has an editor of its own.
// A key span in brackets tells apart the ranges of one field that depend on the key.
const std::set<std::string> kRangesNotOnAPage = {
    "training.totalUnitCount", "training.trainingInfoes[].key", "training.trainingInfoes[].mType",
    "training.trainingInfoes[6-8].specialUnit", "training.trainingInfoes[9].specialUnit",
    "training.trainingInfoes[10].specialUnit", "training.trainingInfoes[6-8].restUnit",
    "training.trainingInfoes[6-8].specUnit2", "training.trainingInfoes[9].specUnit2",
    "training.trainingInfoes[10].specUnit2", "match.ethBatch1.maxTroops", "match.ethBatch2.maxTroops",
    "match.ethBatch3.giant", "match.ethBatch3.barbarian", "match.ethBatch3.archer", "match.ethBatch3.minion",
    "match.ethBatch3.wizard", "tune.policies[].key", "tune.policies[].troop", "tune.policies[].startBatch",
    "tune.policies[].subGroupCount", "tune.policies[].maxPerDirection", "tune.policies[].delayTimeAfter",
    "tune.policies[].minDropPerPoint",
};

std::string Label(const SSettingRange& range)
{
    std::string label(range.field);
    const std::size_t key = label.find("[]");
    if (key == std::string::npos || range.firstKey == std::numeric_limits<std::int32_t>::min())
        return label;
    const std::string span = range.firstKey == range.lastKey
                                 ? std::to_string(range.firstKey)
                                 : std::to_string(range.firstKey) + "-" + std::to_string(range.lastKey);
    return label.insert(key + 1, span);
}

bool SameRange(const std::optional<SSettingRange>& found, const SSettingRange& range)
{
    return found && found->field == range.field && found->firstKey == range.firstKey;
}

// The player's input: the control changes and reports it.
void Type(const SBound& bound, const wxString& text)
{
    static_cast<wxTextCtrl*>(bound.control)->SetValue(text);
}

void Choose(const SBound& bound, int index)
{
    auto* choice = static_cast<wxChoice*>(bound.control);
    choice->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(chosen);
}

} // namespace

// Every range-checked setting is bounded on its page by the range the loader checks: a choice
// offers the range's entries; a number field is wide enough for either end of a bounded range, and
// a number typed at each end of the range and one past it is saved as the field shows it, and the
// next load takes back what was saved. The settings no page shows are listed.
TEST(SettingsBinding, EveryRangeCheckedSettingIsBoundedOnItsPageAsTheLoaderChecksIt)
{
    MainWindowWorld world;
    TempFolder folder;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    const std::string file = (folder / "ranges.coc").string();
    world.app.settingsPath = Tamsel::WString(file.begin(), file.end());
    // Each end of a trophy range can be typed without the other coming before it.
    Ravelin::SSetting_match& match = world.app.settings.match;
    for (auto [low, high] : {std::pair{&match.resTrophiesLow, &match.resTrophiesHigh},
                             std::pair{&match.ethTrophiesLow, &match.ethTrophiesHigh},
                             std::pair{&match.thlTrophiesLow, &match.thlTrophiesHigh}}) {
        *low = 0;
        *high = 6000;
    }
    window->PushSettingsIntoWidgets();
    Ravelin::SCOCSettings scratch = world.app.settings;
    const std::vector<SBound> bound = BoundFields(*window, scratch);
    wxRibbonToolBarEvent press;
    const auto saveAndLoad = [&](const SBound& field, std::int64_t expected) {
        window->OnRibbonToolSave(press);
        ASSERT_TRUE(world.app.LoadUserSettings(world.app.settingsPath, true)) << field.path;
        EXPECT_EQ(At<std::int32_t>(world.app.settings, field.path), expected) << field.path;
    };

    for (const SSettingRange& range : SettingRangeTable()) {
        SCOPED_TRACE(Label(range));
        std::vector<const SBound*> onPage;
        for (const SBound& b : bound) {
            if ((b.kind == EKind::eNumber || b.kind == EKind::eChoice) && SameRange(FindSettingRange(b.path), range))
                onPage.push_back(&b);
        }
        EXPECT_EQ(onPage.empty(), kRangesNotOnAPage.contains(Label(range)));
        for (const SBound* field : onPage) {
            SCOPED_TRACE(field->path);
            const std::int32_t before = At<std::int32_t>(world.app.settings, field->path);
            if (field->kind == EKind::eChoice) {
                const auto* choice = static_cast<wxChoice*>(field->control);
                EXPECT_EQ(range.lowest, 0);
                EXPECT_EQ(static_cast<std::int64_t>(choice->GetCount()) - 1, range.highest);
                for (const std::int64_t end : {range.lowest, range.highest}) {
                    Choose(*field, static_cast<int>(end));
                    saveAndLoad(*field, end);
                }
                Choose(*field, before);
                continue;
            }
            auto* text = static_cast<wxTextCtrl*>(field->control);
            for (const std::int64_t end : {range.lowest, range.highest}) {
                const wxString shown = wxString::Format("%lld", static_cast<long long>(end));
                if (end != kNoUpperLimit) {
                    EXPECT_GE(text->GetSize().x, text->GetSizeFromTextSize(text->GetTextExtent(shown).x).x)
                        << "too narrow to show " << shown;
                }
            }
            const struct {
                std::int64_t typed, held;
            } values[] = {{range.lowest - 1, range.lowest},
                          {range.lowest, range.lowest},
                          {range.highest, range.highest},
                          {range.highest + 1, range.highest}};
            for (const auto& value : values) {
                Type(*field, wxString::Format("%lld", static_cast<long long>(value.typed)));
                saveAndLoad(*field, value.held);
                EXPECT_EQ(ShownValue(*field), wxString::Format("%lld", static_cast<long long>(value.held)));
            }
            Type(*field, wxString::Format("%d", before));
        }
    }
}

// The other way round: every choice a page binds is loaded only as one of its entries, so that a
// file cannot hold an index the page shows as another entry while the robot works with the file's.
// Each entry at either end loads as it is.
TEST(SettingsBinding, EveryBoundChoiceIsLoadedOnlyAsOneOfItsEntries)
{
    MainWindowWorld world;
    TempFolder folder;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    const std::string file = (folder / "choices.coc").string();
    const Tamsel::WString path(file.begin(), file.end());
    Ravelin::SCOCSettings scratch = StandardRecord();
    for (const SBound& b : BoundFields(*window, scratch)) {
        if (b.kind != EKind::eChoice)
            continue;
        SCOPED_TRACE(b.path);
        const int entries = static_cast<int>(static_cast<wxChoice*>(b.control)->GetCount());
        for (const int index : {-1, 0, entries - 1, entries}) {
            SCOPED_TRACE(index);
            // Saved as the program saves: a record of the current version, given no fix-ups.
            Ravelin::SCOCSettings record = StandardRecord();
            record.version = Ravelin::kSettingsRecordVersion;
            At<std::int32_t>(record, b.path) = index;
            std::string error;
            ASSERT_TRUE(Ravelin::WriteSettingsFile(file, record, error)) << error;
            const bool loaded = static_cast<bool>(world.app.LoadUserSettings(path, false));
            const std::int32_t held = At<std::int32_t>(world.app.settings, b.path);
            if (index >= 0 && index < entries) {
                EXPECT_TRUE(loaded);
                EXPECT_EQ(held, index);
            } else if (loaded) {
                EXPECT_TRUE(held >= 0 && held < entries) << held;
            }
        }
    }
}

// A field the player leaves shows the number it holds: one typed beyond its range, the range's end.
TEST(SettingsBinding, ALeftFieldShowsTheNumberItHolds)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    const struct {
        wxTextCtrl* field;
        const char* typed;
        const char* held;
    } cases[] = {
        {window->Match().m_textResDiscount, "500", "100"},
        {window->Match().m_textBorderDistance, "-4", "3"},
        {window->Training().m_textBoostPeriod1End, "25", "24"},
        {window->Upgrade().m_textReserveGold, "12abc", "12"},
        {window->Upgrade().m_textReserveGold, "99999999999", "2147483647"},
    };
    for (const auto& c : cases) {
        c.field->SetValue(c.typed);
        EXPECT_EQ(c.field->GetValue(), c.typed);
        wxFocusEvent left(wxEVT_KILL_FOCUS, c.field->GetId());
        left.SetEventObject(c.field);
        c.field->GetEventHandler()->ProcessEvent(left);
        EXPECT_EQ(c.field->GetValue(), c.held) << c.typed;
    }
    EXPECT_EQ(world.app.settings.match.resDiscount, 100);
}
