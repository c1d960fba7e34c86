#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "assistant/gui/market/MarketListOrder.h"
#include "assistant/gui/windows/GUIFrameHelp.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/assistant/gui/market/MarketTestSupport.h"
#include "tests/assistant/gui/widgets/MarkingCatalogue.h"
#include "tests/assistant/gui/widgets/WindowChecks.h"

#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using GuiTest::WindowPtr;

// The main window and the market window show every figure, choice entry, column title and cell
// whole at its widest, in English and in Chinese, in the fonts the program installs, on the
// display the test runs on (CTest runs it on a 1366 x 768 and a 1024 x 768 display too). A picture
// of every page at its widest is saved.

namespace {

constexpr std::int32_t kWidest32 = std::numeric_limits<std::int32_t>::min();
// The longest account name of the widest letter.
const std::string kWidestAccount(16, 'w');

// Chinese texts about as long as a translation makes them: two characters for each English word
// and one more, drawn from the characters of the game's Chinese texts.
wxString InChinese(const wxString& english)
{
    static const wxString kCharacters = wxString::FromUTF8("金币圣水暗黑油兵营法术攻击搜索设置时间日期上传者部队捐赠升级");
    const size_t words = wxSplit(english, ' ', '\0').size();
    wxString text;
    for (size_t i = 0; i < 2 * words + 1; ++i)
        text += kCharacters[(english.length() + i) % kCharacters.length()];
    return text;
}

struct Language {
    const char* name;
    // Whether the window's texts are translated into Chinese.
    bool chinese;
};
constexpr Language kLanguages[] = {{"en", false}, {"zh", true}};

// Builds the window once in English to learn its texts, then again in the language, and hands it
// to the checks.
template <typename Window>
void InEachLanguage(const std::function<WindowPtr<Window>()>& open,
                    const std::function<void(Window&, const char*)>& check)
{
    std::vector<wxString> english;
    {
        const WindowPtr<Window> window = open();
        CollectTexts(window.get(), english);
    }
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        std::unique_ptr<ScopedMarkingCatalogue> catalogue;
        if (language.chinese) {
            catalogue = std::make_unique<ScopedMarkingCatalogue>(english, InChinese);
            ASSERT_TRUE(catalogue->Loaded());
        }
        const WindowPtr<Window> window = open();
        check(*window, language.name);
    }
}

// The display's size and the language, for the pictures' names.
wxString PictureName(const char* window, const char* language, const wxString& page)
{
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    wxString name = wxString::Format("Widest-%s-%dx%d-%s-", window, screen.x, screen.y, language) + page;
    name.Replace("/", "-");
    name.Replace(" ", "-");
    return name;
}

// No picture was saved over another, and a listing of the folder shows each.
::testing::AssertionResult EachInAFileOfItsOwn(const std::vector<std::filesystem::path>& pictures)
{
    std::set<std::filesystem::path> seen;
    for (const std::filesystem::path& picture : pictures) {
        if (picture.filename().string().starts_with('.'))
            return ::testing::AssertionFailure() << picture << " is hidden";
        if (!seen.insert(picture).second)
            return ::testing::AssertionFailure() << picture << " was saved twice";
    }
    return ::testing::AssertionSuccess();
}

void CollectControls(wxWindow* parent, std::vector<wxWindow*>& controls)
{
    for (wxWindow* child : parent->GetChildren()) {
        controls.push_back(child);
        CollectControls(child, controls);
    }
}

template <typename Control>
std::vector<Control*> ControlsOf(wxWindow* parent)
{
    std::vector<wxWindow*> all;
    CollectControls(parent, all);
    std::vector<Control*> controls;
    for (wxWindow* window : all)
        if (auto* control = dynamic_cast<Control*>(window))
            controls.push_back(control);
    return controls;
}

// What a field of this style and font needs to show the text, frame and margins included. GTK counts
// an entry's margins again once it is on screen, so the measure is taken as the window measures its
// fields: on a field that is not shown yet.
int NeededWidth(const wxTextCtrl& field, const wxString& text)
{
    wxFrame scratch(nullptr, wxID_ANY, wxEmptyString);
    auto* probe = new wxTextCtrl(&scratch, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 field.GetWindowStyleFlag());
    probe->SetFont(field.GetFont());
    return probe->GetSizeFromText(text).x;
}

// The field is as wide as its text needs, frame and margins included.
::testing::AssertionResult ShowsWhole(const wxTextCtrl& field)
{
    const wxString text = field.GetValue();
    const int needed = NeededWidth(field, text);
    if (field.GetSize().x >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" needs " << needed << " px in a field "
                                         << field.GetSize().x << " px wide";
}

// The choice is as wide as its widest entry needs, its button included.
::testing::AssertionResult ShowsEveryEntryWhole(const wxChoice& choice)
{
    for (unsigned entry = 0; entry < choice.GetCount(); ++entry) {
        const wxString text = choice.GetString(entry);
        const int needed = choice.GetSizeFromText(text).x;
        if (choice.GetSize().x < needed)
            return ::testing::AssertionFailure() << "\"" << text << "\" needs " << needed << " px in a choice "
                                                 << choice.GetSize().x << " px wide";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColumnsInView(const wxDataViewCtrl& view)
{
    int columns = 0;
    for (unsigned column = 0; column < view.GetColumnCount(); ++column)
        columns += view.GetColumn(column)->GetWidth();
    if (columns <= view.GetClientSize().x)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "columns " << columns << " px wide in a view showing "
                                         << view.GetClientSize().x << " px";
}

// Statistics at their widest: every counter and total the widest 32-bit figure, per combat,
// per hour and per day the totals themselves. With `longestRun` the run time is the longest the
// minute counter holds instead.
UIStatsRecord WidestStats(bool longestRun)
{
    UIStatsRecord stats;
    stats.searchCount = stats.abnormalCount = kWidest32;
    stats.combatCount = 1;
    stats.lootGold = stats.lootElixir = stats.lootDarkElixir = kWidest32;
    stats.netGold = stats.netElixir = stats.netDarkElixir = kWidest32;
    stats.buildingGold = stats.buildingElixir = stats.buildingDarkElixir = kWidest32;
    stats.runMinutes = longestRun ? std::numeric_limits<std::int32_t>::max() : 1;
    stats.freeBuilders = stats.townHallLevel = stats.trophies = kWidest32;
    stats.gold = stats.elixir = stats.darkElixir = kWidest32;
    return stats;
}

class FiguresShownWhole : public ::testing::Test {
protected:
    // Each world is a first start of this version, so the main window opens the help window too.
    void TearDown() override
    {
        if (g_frameHelp)
            GuiTest::DestroyWindow{}(g_frameHelp);
    }

    // Each window of the test lives in a world of its own.
    std::unique_ptr<MainWindowWorld> m_mainWorld;
    std::unique_ptr<MarketTest::MarketWorld> m_marketWorld;
};

} // namespace

TEST_F(FiguresShownWhole, MainWindow)
{
    const auto open = [this] {
        m_mainWorld.reset();
        m_mainWorld = std::make_unique<MainWindowWorld>();
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        window->Show();
        window->DrainQueue();
        GuiTest::Flush();
        return window;
    };
    std::vector<std::filesystem::path> pictures;
    const auto check = [&pictures](MainWindowProbe& window, const char* language) {
        for (const bool longestRun : {false, true}) {
            window.PostPacket(ProtocolUILogic_Client::MakePacket_StatsUpdated(WidestStats(longestRun)));
            window.DrainQueue();
            GuiTest::Flush();
            for (const wxTextCtrl* field : ControlsOf<wxTextCtrl>(window.Overview().m_panelOverview))
                EXPECT_TRUE(ShowsWhole(*field));
        }
        for (const wxChoice* choice : ControlsOf<wxChoice>(&window))
            EXPECT_TRUE(ShowsEveryEntryWhole(*choice));
        wxListCtrl& log = *window.Realtime().m_listLog;
        GuiTest::ShowPageOf(&log);
        ASSERT_GT(log.GetItemCount(), 0);
        EXPECT_TRUE(ColumnShowsTitleAndCellsWhole(log, 0));
        GuiTest::ShowPageOf(window.Donate().m_dataViewDonate);
        EXPECT_TRUE(ColumnsInView(*window.Donate().m_dataViewDonate));

        // The page's place is in its picture's name: the stand-in Chinese titles of titles as long
        // as each other are the same.
        wxNotebook* notebook = window.Header().m_notebookMain;
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            GuiTest::ShowPageOf(notebook->GetPage(page));
            const wxString name =
                PictureName("FrameMain", language, wxString::Format("%zu-", page + 1) + notebook->GetPageText(page));
            pictures.push_back(GuiTest::SaveWindowPng(&window, name));
            EXPECT_FALSE(pictures.back().empty());
        }
    };
    InEachLanguage<MainWindowProbe>(open, check);
    m_mainWorld.reset();
    EXPECT_TRUE(EachInAFileOfItsOwn(pictures));
}

// The market's lists at their widest: figures the widest 32-bit ones, the longest remark and the
// widest account name the server takes, every column in view. Only the remark may end in an
// ellipsis.
TEST_F(FiguresShownWhole, MarketWindow)
{
    const auto open = [this] {
        m_marketWorld.reset();
        m_marketWorld = std::make_unique<MarketTest::MarketWorld>();
        Ravelin::SUploadedSettingInfo setting;
        setting.id = kWidest32;
        setting.version = "3.02";
        setting.townHall = 4;
        setting.remark = std::string(GUIDialogMarketUpload::kLongestRemark, 'W');
        setting.goldEfficiency = setting.elixirEfficiency = setting.darkElixirEfficiency = kWidest32;
        setting.runningMinutes = std::numeric_limits<std::int32_t>::max();
        setting.downloads = setting.likes = kWidest32;
        setting.uploadTime = MarketTest::kNewYear2015;
        setting.uploader = kWidestAccount;
        {
            std::lock_guard lock(m_marketWorld->robot.marketLock);
            m_marketWorld->robot.marketList[1] = setting;
            m_marketWorld->robot.inventory[1] = setting;
        }
        WindowPtr<MarketTest::MarketProbe> window(new MarketTest::MarketProbe);
        window->Show();
        window->FillMarketList();
        GuiTest::Flush();
        return window;
    };
    const auto check = [](MarketTest::MarketProbe& window, const char* language) {
        for (wxListCtrl* list : {window._listMarket, window._listInventory}) {
            EXPECT_TRUE(TitlesShowWhole(*list));
            EXPECT_TRUE(CellsShowWholeBut(*list, eMarketRemark));
            EXPECT_TRUE(EveryColumnInView(*list));
        }
        EXPECT_FALSE(GuiTest::SaveWindowPng(&window, PictureName("FrameMarket", language, "Market")).empty());
    };
    InEachLanguage<MarketTest::MarketProbe>(open, check);
    m_marketWorld.reset();
}
