// Group "help": the help document in the three languages the help window picks from
// (res/Help_cn.html, res/Help_en.html, res/Help_cht.html). UTF-8 pages that declare their charset,
// so the HTML window decodes them the same way everywhere.

#include "tools/datagen/Generator.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Section {
    std::string heading;
    std::vector<std::string> paragraphs;
};

struct Page {
    const char* file;
    const char* language; // the page's lang attribute
    // The HTML window breaks lines only at blanks, and Chinese text has none: a blank after each
    // full-width punctuation mark lets a paragraph wrap at its clauses.
    bool blankAfterPunctuation;
    std::string title;
    std::string introduction;
    std::vector<Section> sections;
};

std::string WithBlanksAfterPunctuation(const std::string& text)
{
    static const std::vector<std::string> marks = {"，", "。", "；", "：", "、", "！", "？", "）"};
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        bool matched = false;
        for (const std::string& mark : marks) {
            if (text.compare(at, mark.size(), mark) == 0) {
                result += mark;
                at += mark.size();
                if (at < text.size())
                    result += ' ';
                matched = true;
                break;
            }
        }
        if (!matched)
            result += text[at++];
    }
    return result;
}

std::string Html(const Page& page)
{
    const auto paragraph = [&page](const std::string& text) {
        return "<p>" + (page.blankAfterPunctuation ? WithBlanksAfterPunctuation(text) : text) + "</p>\n";
    };

    std::string html;
    html += "<!DOCTYPE html>\n";
    html += "<html lang=\"" + std::string(page.language) + "\">\n";
    html += "<head>\n";
    html += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
    html += "<title>" + page.title + "</title>\n";
    html += "</head>\n";
    html += "<body>\n";
    html += "<h1>" + page.title + "</h1>\n";
    html += paragraph(page.introduction);
    for (const Section& section : page.sections) {
        html += "<h2>" + section.heading + "</h2>\n";
        for (const std::string& text : section.paragraphs)
            html += paragraph(text);
    }
    html += "</body>\n";
    html += "</html>\n";
    return html;
}

Page English()
{
    return {
        "Help_en.html",
        "en",
        false,
        "Quillfern Help",
        "Quillfern plays Clash of Clans for you inside the BlueStacks App Player: it keeps your village, "
        "trains troops, searches for a base that meets your conditions, attacks it and starts over. "
        "This page describes each part of the main window.",
        {
            {"Before you start",
             {"Install BlueStacks App Player 0.8.10.3096 or later and the game, start the game once by hand "
              "and log in. Keep the game zoomed out and do not cover the emulator window while the robot "
              "is working.",
              "Choose the game's language (Chinese or English) in the ribbon and your game build under "
              "\"COC Client:\" before you start the robot, so that the right screens are recognised."}},
            {"The ribbon",
             {"<b>Start/Stop</b> starts the robot or stops it. <b>Pause</b> halts it where it is until you "
              "press it again. <b>Show/Hide</b> shows or hides the emulator window; the robot also works "
              "while it is hidden.",
              "<b>Load</b>, <b>Save</b> and <b>Save As</b> read and write your settings as \".coc\" files. "
              "The title bar shows \"*\" while the settings differ from the file. <b>Help</b> opens this "
              "page."}},
            {"Overview",
             {"Choose your level and what you prefer and press <b>Generate</b> to fill every page with "
              "settings that suit them. The switches below decide what the robot does in the village: "
              "collect resources, train troops, request and donate reinforcements, search only, or search "
              "and attack.",
              "The statistics show the loot, the loot per attack and per hour, what upgrades cost and your "
              "current resources. <b>Details</b> lists every attack since the start, with the loot as a "
              "share of what the base held; a double click on a line opens its screenshot and <b>Open "
              "Folder</b> opens the daily combat history files. <b>Reset Stats</b> starts the counting "
              "again."}},
            {"Training",
             {"For each barracks choose the first troop with its count, a second troop and the troop that "
              "fills the rest; the dark barracks and the spell factories work the same way. With "
              "<b>Pick</b> you show the robot where a building stands: press it, then click the building "
              "in the emulator window.",
              "Boosting can be limited to two periods of the day. The robot can wait for the Barbarian "
              "King and the Archer Queen before it searches."}},
            {"Match/Combat",
             {"<b>For Resources</b> sets how much gold, elixir and dark elixir a base must offer, the "
              "trophy range, which defences make a base be skipped, and how inactive bases are judged. "
              "<b>For Trophies</b> sets the attacks on a town hall outside the walls and on a chosen town "
              "hall level, with their troop batches.",
              "<b>Combat</b> decides what is deployed in each kind of attack, when heroes and the clan "
              "castle go in and when the robot leaves an attack early. <b>Others</b> opens the list of "
              "troop types a kind of attack deploys; every tick takes effect at once.",
              "<b>Tune Parameters</b> opens the drop table: for each troop type its start batch, how many "
              "groups it is dropped in, the most per direction, the least per collector, whether it is "
              "spread and how long the robot waits after it. The order of the rows is the drop order; "
              "move a row with <b>Move Up</b> and <b>Move Down</b>. The two default buttons load a built-in "
              "table; nothing changes until you press <b>OK</b>."}},
            {"Donate",
             {"The table lists each troop type with the requests it answers. The rows are tried from the "
              "top; move them to change the order. Some kinds of requests can be skipped, and join "
              "requests to your clan can be accepted or declined."}},
            {"Upgrade",
             {"The robot can upgrade walls with gold or elixir and buildings in the order you picked them, "
              "keeping the reserves and idle builders you name. It rearms traps and reloads defences "
              "when asked."}},
            {"Realtime",
             {"The picture shows the latest screenshot of the emulator; the list below it shows what the "
              "robot is doing. Both are useful when something goes wrong."}},
            {"System",
             {"Choose the interface language and the skin here. The BlueStacks part shows the installed "
              "version and folder and can restart the emulator, set its resolution and install an APK "
              "file. The system part sets the waiting times, which screenshots are kept and for how many "
              "days."}},
            {"Account",
             {"With an account you can share settings in the market, read bulletins and see your "
              "statistics. <b>Login</b> and <b>Register</b> connect to the server; <b>Bulletin</b> shows the "
              "messages the server sent during this run. The list below shows your account's activities "
              "from the date you choose."}},
            {"Files",
             {"Settings files end in \".coc\". Screenshots are kept under \"screenshots\", the combat "
              "history as one CSV file per day under \"CombatHistory\", and the log under \"Log\"."}},
        },
    };
}

Page SimplifiedChinese()
{
    return {
        "Help_cn.html",
        "zh-CN",
        true,
        "Quillfern 帮助文档",
        "Quillfern 在 BlueStacks 模拟器中替你玩部落冲突：它打理你的村庄、训练部队、搜索符合条件的对手、"
        "发动进攻，然后重新开始。本页介绍主窗口的各个部分。",
        {
            {"开始之前",
             {"请安装 BlueStacks 0.8.10.3096 或更新版本以及游戏，先手动启动一次游戏并登录。"
              "机器人工作时请保持游戏缩小视角，不要遮挡模拟器窗口。",
              "启动机器人之前，请在功能区选择游戏语言（中文或英文），并在“COC Client:”中选择你的游戏版本，"
              "这样才能正确识别画面。"}},
            {"功能区",
             {"<b>开始/停止</b>启动或停止机器人。<b>暂停</b>让它停在原处，再按一次继续。"
              "<b>显示/隐藏</b>显示或隐藏模拟器窗口；窗口隐藏时机器人照常工作。",
              "<b>读取</b>、<b>保存</b>和<b>另存为</b>把设置读写为“.coc”文件。设置与文件不同时，"
              "标题栏显示“*”。<b>帮助</b>打开本页。"}},
            {"概览",
             {"选择你的等级和偏好，按<b>生成</b>即可为每一页填入合适的设置。下面的开关决定机器人在村庄里做什么："
              "收集资源、训练部队、请求和捐赠援军、只搜索，或搜索并进攻。",
              "统计显示掠夺总量、每次进攻和每小时的掠夺、升级花费以及当前资源。<b>详情</b>列出启动以来的每次进攻，"
              "并给出掠夺占对方资源的比例；双击一行打开其截图，<b>打开文件夹</b>打开每日的战斗记录文件。"
              "<b>重置统计</b>重新开始计数。"}},
            {"训练",
             {"为每座兵营选择第一种兵及其数量、第二种兵和补满其余空间的兵；暗黑兵营和法术工厂也一样。"
              "用<b>选取</b>告诉机器人建筑的位置：先按按钮，再在模拟器窗口中点击该建筑。",
              "加速可以限定在一天中的两个时段。机器人可以等野蛮人之王和弓箭女皇恢复后再搜索。"}},
            {"搜索/战斗",
             {"<b>资源</b>设置对手至少要有多少金币、圣水和暗黑重油，奖杯范围，哪些防御会让机器人跳过对手，"
              "以及如何判断不活跃的村庄。<b>奖杯</b>设置对城墙外的大本营和指定等级大本营的进攻及其出兵批次。",
              "<b>战斗</b>决定每种进攻投放什么、英雄和援军何时出场，以及何时提前结束进攻。"
              "<b>其他</b>打开该种进攻投放的兵种列表；每次勾选立即生效。",
              "<b>调整参数</b>打开投放表：每个兵种的起始批次、分几组投放、每个方向最多多少、每个收集器最少多少、"
              "是否分散，以及投放后等待多久。各行的顺序就是投放顺序，用<b>上移</b>和<b>下移</b>调整。"
              "两个默认按钮载入内置的表；按<b>确定</b>之前设置不会改变。"}},
            {"捐兵",
             {"表中列出每个兵种及其响应的请求。从上往下依次尝试；移动各行可以改变顺序。"
              "可以跳过某些请求，也可以接受或拒绝入部落申请。"}},
            {"升级",
             {"机器人可以用金币或圣水升级城墙，并按你选取的顺序升级建筑，同时保留你设定的资源和空闲工人。"
              "需要时它还会重新布置陷阱和装填防御。"}},
            {"实时",
             {"图片显示模拟器的最新截图，下方的列表显示机器人正在做什么。出现问题时两者都很有用。"}},
            {"系统",
             {"在这里选择界面语言和皮肤。BlueStacks 部分显示已安装的版本和目录，可以重启模拟器、设置分辨率和"
              "安装 APK 文件。系统部分设置等待时间、保留哪些截图以及保留几天。"}},
            {"账户",
             {"有了账户，你可以在市场中分享设置、阅读公告并查看统计。<b>登录</b>和<b>注册</b>连接服务器；"
              "<b>公告</b>显示本次运行期间服务器发来的消息。下面的列表显示你的账户从所选日期起的活动。"}},
            {"文件",
             {"设置文件以“.coc”结尾。截图保存在“screenshots”下，战斗记录按天保存为“CombatHistory”下的 CSV "
              "文件，日志保存在“Log”下。"}},
        },
    };
}

Page TraditionalChinese()
{
    return {
        "Help_cht.html",
        "zh-TW",
        true,
        "Quillfern 說明文件",
        "Quillfern 在 BlueStacks 模擬器中替你玩部落衝突：它打理你的村莊、訓練部隊、搜尋符合條件的對手、"
        "發動進攻，然後重新開始。本頁介紹主視窗的各個部分。",
        {
            {"開始之前",
             {"請安裝 BlueStacks 0.8.10.3096 或更新版本以及遊戲，先手動啟動一次遊戲並登入。"
              "機器人工作時請保持遊戲縮小視角，不要遮擋模擬器視窗。",
              "啟動機器人之前，請在功能區選擇遊戲語言（中文或英文），並在「COC Client:」中選擇你的遊戲版本，"
              "這樣才能正確辨識畫面。"}},
            {"功能區",
             {"<b>開始/停止</b>啟動或停止機器人。<b>暫停</b>讓它停在原處，再按一次繼續。"
              "<b>顯示/隱藏</b>顯示或隱藏模擬器視窗；視窗隱藏時機器人照常工作。",
              "<b>讀取</b>、<b>儲存</b>和<b>另存新檔</b>把設定讀寫為「.coc」檔案。設定與檔案不同時，"
              "標題列顯示「*」。<b>說明</b>開啟本頁。"}},
            {"概覽",
             {"選擇你的等級和偏好，按<b>產生</b>即可為每一頁填入合適的設定。下面的開關決定機器人在村莊裡做什麼："
              "收集資源、訓練部隊、請求和捐贈援軍、只搜尋，或搜尋並進攻。",
              "統計顯示掠奪總量、每次進攻和每小時的掠奪、升級花費以及目前資源。<b>詳情</b>列出啟動以來的每次進攻，"
              "並給出掠奪佔對方資源的比例；按兩下一行開啟其截圖，<b>開啟資料夾</b>開啟每日的戰鬥紀錄檔案。"
              "<b>重設統計</b>重新開始計數。"}},
            {"訓練",
             {"為每座兵營選擇第一種兵及其數量、第二種兵和補滿其餘空間的兵；暗黑兵營和法術工廠也一樣。"
              "用<b>選取</b>告訴機器人建築的位置：先按按鈕，再在模擬器視窗中點擊該建築。",
              "加速可以限定在一天中的兩個時段。機器人可以等野蠻人之王和弓箭女皇恢復後再搜尋。"}},
            {"搜尋/戰鬥",
             {"<b>資源</b>設定對手至少要有多少金幣、聖水和暗黑重油，獎盃範圍，哪些防禦會讓機器人略過對手，"
              "以及如何判斷不活躍的村莊。<b>獎盃</b>設定對城牆外的大本營和指定等級大本營的進攻及其出兵批次。",
              "<b>戰鬥</b>決定每種進攻投放什麼、英雄和援軍何時出場，以及何時提前結束進攻。"
              "<b>其他</b>開啟該種進攻投放的兵種清單；每次勾選立即生效。",
              "<b>調整參數</b>開啟投放表：每個兵種的起始批次、分幾組投放、每個方向最多多少、每個收集器最少多少、"
              "是否分散，以及投放後等待多久。各列的順序就是投放順序，用<b>上移</b>和<b>下移</b>調整。"
              "兩個預設按鈕載入內建的表；按<b>確定</b>之前設定不會改變。"}},
            {"捐兵",
             {"表中列出每個兵種及其回應的請求。從上往下依次嘗試；移動各列可以改變順序。"
              "可以略過某些請求，也可以接受或拒絕入部落申請。"}},
            {"升級",
             {"機器人可以用金幣或聖水升級城牆，並按你選取的順序升級建築，同時保留你設定的資源和空閒工人。"
              "需要時它還會重新佈置陷阱和裝填防禦。"}},
            {"即時",
             {"圖片顯示模擬器的最新截圖，下方的清單顯示機器人正在做什麼。出現問題時兩者都很有用。"}},
            {"系統",
             {"在這裡選擇介面語言和外觀。BlueStacks 部分顯示已安裝的版本和目錄，可以重新啟動模擬器、設定解析度和"
              "安裝 APK 檔案。系統部分設定等待時間、保留哪些截圖以及保留幾天。"}},
            {"帳戶",
             {"有了帳戶，你可以在市場中分享設定、閱讀公告並檢視統計。<b>登入</b>和<b>註冊</b>連線伺服器；"
              "<b>公告</b>顯示本次執行期間伺服器傳來的訊息。下面的清單顯示你的帳戶從所選日期起的活動。"}},
            {"檔案",
             {"設定檔以「.coc」結尾。截圖儲存在「screenshots」下，戰鬥紀錄按天儲存為「CombatHistory」下的 CSV "
              "檔案，日誌儲存在「Log」下。"}},
        },
    };
}

void GenerateHelpPages(const std::filesystem::path& dataRoot)
{
    const std::filesystem::path folder = dataRoot / "res";
    std::filesystem::create_directories(folder);
    for (const Page& page : {SimplifiedChinese(), English(), TraditionalChinese()}) {
        const std::filesystem::path file = folder / page.file;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string html = Html(page);
        out.write(html.data(), static_cast<std::streamsize>(html.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
}

const Datagen::Registration kHelpPages("help", "help pages in three languages (res/Help_*.html)", GenerateHelpPages);

} // namespace
