#include "assistant/robot/DataTable.h"

#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Table(const std::string& subScenes, const std::string& areas = "", const std::string& sounds = "")
{
    return R"({"SDataTable": {"width": 800, "height": 600, "version": "t1",
        "matchSubSceneInfoes": {"mapMatchSubSceneInfo": [)" + subScenes + R"(]},
        "recogSubSceneInfoes": {"mapRecogSubAreaInfo": [)" + areas + R"(]},
        "soundInfoes": {"mapSoundInfo": [)" + sounds + "]}}}";
}

std::string SubScene(const std::string& key, const std::string& members)
{
    return R"({"first": ")" + key + R"(", "second": {"SSubSceneInfo": {)" + members + "}}}";
}

TEST(DataTableTest, MissingMembersKeepTheirDefaultsAndTheLastOfAKeyWins)
{
    SDataTable table;
    const std::string text =
        Table(SubScene("a", R"("filePath": "a.png")") + "," + SubScene("b", R"("filePath": "first.png")") + "," +
                  SubScene("b", R"("filePath": "second.png", "method": 8, "degree": 0.5, "count": 3, "offsetX": 5,
                                 "offsetY": -3, "pieceMatch": true, "locale": null)"),
              R"({"first": "gold", "second": {"SRecogSubSceneInfo": {"left": 10, "inverse": true}}})",
              R"({"first": "beep", "second": {"SSoundInfo": {"key": "beep", "filePath": "sound/beep.wav"}}})");
    ASSERT_TRUE(ReadDataTable(text, table));
    EXPECT_EQ(table.version, "t1");

    Ravelin::SSubSceneInfo onlyPath;
    onlyPath.filePath = "a.png";
    EXPECT_EQ(table.matchSubSceneInfoes.at("a"), onlyPath);
    EXPECT_EQ(onlyPath.right, 800);
    EXPECT_EQ(onlyPath.bottom, 600);
    EXPECT_EQ(onlyPath.method, 5);
    EXPECT_FLOAT_EQ(onlyPath.degree, 0.95f);
    EXPECT_EQ(onlyPath.count, 1);

    const Ravelin::SSubSceneInfo& b = table.matchSubSceneInfoes.at("b");
    EXPECT_EQ(b.filePath, "second.png");
    EXPECT_EQ(b.method, 8);
    EXPECT_FLOAT_EQ(b.degree, 0.5f);
    EXPECT_EQ(b.offsetY, -3);
    EXPECT_TRUE(b.pieceMatch);
    EXPECT_FALSE(b.locale);

    Ravelin::SRecogSubSceneInfo gold;
    gold.left = 10;
    gold.inverse = true;
    EXPECT_EQ(table.recogSubSceneInfoes.at("gold"), gold);
    EXPECT_FLOAT_EQ(gold.resize, 2.0f);
    EXPECT_EQ(gold.threshold, 220);
    EXPECT_EQ(gold.noise, 10);

    EXPECT_FALSE(table.soundInfoes.at("beep").locale);
}

TEST(DataTableTest, AnEntryOfTheWrongShapeIsLeftOutWithAnErrorLine)
{
    struct Case {
        const char* members;
        const char* reason;
    };
    const Case cases[] = {
        {R"("filePath": 7)", "\"filePath\" is not a string"},
        {R"("locale": "yes")", "\"locale\" is not a boolean"},
        {R"("left": 1.5)", "\"left\" is not a 32-bit integer"},
        {R"("count": 4294967296)", "\"count\" is not a 32-bit integer"},
        {R"("degree": "high")", "\"degree\" is not a number"},
        {R"("method": 9)", "\"method\" 9 is not 0 to 8"},
        {R"("method": -1)", "\"method\" -1 is not 0 to 8"},
        {R"("count": -1)", "\"count\" -1 is negative"},
        {R"("filePath": "../../etc/passwd")", "leaves the data folder"},
        {R"("filePath": "/etc/passwd")", "leaves the data folder"},
        {R"("filePath": "scene/..\\..\\x.png")", "leaves the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        Tamsel::ScopedLogCapture log;
        SDataTable table;
        ASSERT_TRUE(ReadDataTable(Table(SubScene("bad", c.members) + "," + SubScene("good", R"("filePath": "g.png")")),
                                  table));
        EXPECT_EQ(table.matchSubSceneInfoes.count("bad"), 0u);
        EXPECT_EQ(table.matchSubSceneInfoes.count("good"), 1u);
        EXPECT_TRUE(log.Contains("\"bad\" left out")) << "names the entry";
        EXPECT_TRUE(log.Contains(c.reason));
    }
}

TEST(DataTableTest, AnEntryWithoutItsRecordIsLeftOutLikeAnEmptyRecord)
{
    for (const std::string& bad : {std::string(R"({"first": "bad"})"), std::string(R"({"first": "bad", "second": {}})"),
                                   std::string(R"({"first": "bad", "second": {"SSubSceneInfo": null}})")}) {
        SCOPED_TRACE(bad);
        Tamsel::ScopedLogCapture log;
        SDataTable table;
        ASSERT_TRUE(ReadDataTable(Table(bad + "," + SubScene("good", R"("filePath": "g.png")"), "", bad), table));
        EXPECT_EQ(table.matchSubSceneInfoes.count("bad"), 0u);
        EXPECT_EQ(table.matchSubSceneInfoes.count("good"), 1u);
        EXPECT_TRUE(table.soundInfoes.empty()) << "a sound without a file";
        EXPECT_TRUE(log.Contains("\"bad\" left out"));
    }
}

TEST(DataTableTest, AShapelessOrBrokenTableIsAFailedLoadAndLeavesNothing)
{
    const std::string good = SubScene("a", R"("filePath": "a.png")");
    for (const std::string& text : {
             Table(good).substr(0, Table(good).size() - 5), // cut short: jsoncpp would hand back a partial value
             std::string("not json"),
             std::string("[1, 2]"),
             std::string(R"({"SDataTable": 5})"),
             std::string(R"({"SDataTable": {"width": "wide"}})"),
             std::string(R"({"SDataTable": {"matchSubSceneInfoes": {"mapMatchSubSceneInfo": {"first": "a"}}}})"),
         }) {
        SCOPED_TRACE(text);
        Tamsel::ScopedLogCapture log;
        SDataTable table;
        table.version = "old";
        EXPECT_FALSE(ReadDataTable(text, table));
        EXPECT_EQ(table, SDataTable());
        EXPECT_EQ(log.Count(), 1u);
    }
    SDataTable empty;
    EXPECT_TRUE(ReadDataTable("{}", empty)) << "a document without a table is an empty table";
}

} // namespace
