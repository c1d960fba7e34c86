#include "assistant/settings/SettingsJson.h"

#include "tests/assistant/settings/ResetRecord.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace Ravelin;

template <class T>
std::string CompactOf(const T& value)
{
    Json::Value root;
    return ToCompactJson(ToJson(root, value));
}

Json::Value Parse(const std::string& text)
{
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(ParseJson(text, root, errors)) << text << "\n" << errors;
    return root;
}

TEST(SettingsJson, RecordsSurviveARoundTrip)
{
    SCOCSettings busy = ResetRecord();
    busy.pickBuildings[3] = SBuildingPos{120, 85};
    busy.pickBuildings[-1] = SBuildingPos{-5, 0};
    busy.version = 3000;
    busy.noMatch = true;
    busy.randomWaitSeconds = -2147483647 - 1;
    busy.match.skipDefense.AQ = 2147483647;
    busy.sys.christmasVersion = true;

    for (const SCOCSettings& original : {SCOCSettings{}, ResetRecord(), busy}) {
        Json::Value root;
        ToJson(root, original);
        SCOCSettings read;
        FromJson(Parse(ToCompactJson(root)), read);
        EXPECT_EQ(read, original);
    }
}

TEST(SettingsJson, CompactTextHasKeysInByteOrderAndNoLineFeed)
{
    EXPECT_EQ(CompactOf(SBuildingPos{120, 85}), R"({"SBuildingPos":{"x":120,"y":85}})");
    EXPECT_EQ(CompactOf(SCombatDropSetting{}),
              R"({"SCombatDropSetting":{"activeDropHealing":0,"activeDropRage":0,"dropAQ":true,)"
              R"("dropBK":true,"dropCastle":true,"otherTroops":{"mapIntInt":null}}})");

    MapIntInt troops{{2, 5}, {0, 1}};
    EXPECT_EQ(CompactOf(troops), R"({"mapIntInt":[{"first":0,"second":1},{"first":2,"second":5}]})");

    SSetting_Training training;
    training.trainingInfoes[4].mType = static_cast<EBuildingType>(4);
    EXPECT_NE(CompactOf(training).find(R"({"mapMillitryTrainingInfo":[{"first":4,"second":)"
                                       R"({"SMillitryTrainingInfo":{"mType":{"EBuildingType":4},)"),
              std::string::npos);

    DonateInfoList rules{SDonateInfo{eArcher, true}};
    EXPECT_EQ(CompactOf(rules),
              R"({"vectorDonateInfo":[{"SDonateInfo":{"airForce":false,"anything":false,"clan":false,)"
              R"("defense":false,"farming":false,"longRange":false,"notRecog":false,)"
              R"("notRequire":false,"provide":true,"skipStar":false,"troop":1}}]})");

    const std::string whole = CompactOf(SCOCSettings{});
    EXPECT_EQ(whole.rfind(R"({"SCOCSettings":{"autoDonate":true,"autoGather":true,)"
                          R"("autoRequireReinforce":true,"combat":)",
                          0),
              0u);
    EXPECT_NE(whole.find(R"({"SDefenseInfo":{"AQ":2,"BK":1,"inferno1":8,)"), std::string::npos);
    EXPECT_NE(whole.find(R"("pickBuildings":{"mapBuildingPos":null})"), std::string::npos);
    EXPECT_EQ(whole.find_first_of(" \r\n\t"), std::string::npos);
}

struct ReadingCase {
    const char* name;
    const char* json;
    const char* error; // what the read throws, led by the setting's path; none: it reads
    std::function<void(SCOCSettings&)> expectedChange; // applied to the record before reading
};

// The text of the error the read throws; empty when it reads.
std::string ReadError(const Json::Value& root, SCOCSettings& read)
{
    try {
        FromJson(root, read);
    } catch (const Json::Exception& error) {
        return error.what();
    }
    return {};
}

TEST(SettingsJson, ReadingRules)
{
    const ReadingCase cases[] = {
        {"no SCOCSettings member", R"({"other":1})", nullptr, [](SCOCSettings&) {}},
        {"null record", R"({"SCOCSettings":null})", nullptr, [](SCOCSettings&) {}},
        {"number 0 into a bool", R"({"SCOCSettings":{"autoDonate":0}})", nullptr,
         [](SCOCSettings& s) { s.autoDonate = false; }},
        {"real into an int", R"({"SCOCSettings":{"randomWaitSeconds":3.9}})", nullptr,
         [](SCOCSettings& s) { s.randomWaitSeconds = 3; }},
        {"negative real into an int", R"({"SCOCSettings":{"randomWaitSeconds":-3.9}})", nullptr,
         [](SCOCSettings& s) { s.randomWaitSeconds = -3; }},
        {"true into an int", R"({"SCOCSettings":{"randomWaitSeconds":true}})", nullptr,
         [](SCOCSettings& s) { s.randomWaitSeconds = 1; }},
        {"null keeps an int", R"({"SCOCSettings":{"randomWaitSeconds":null}})", nullptr,
         [](SCOCSettings&) {}},
        {"non-empty string into a bool", R"({"SCOCSettings":{"noMatch":"no"}})", nullptr,
         [](SCOCSettings& s) { s.noMatch = true; }},
        {"empty string into a bool", R"({"SCOCSettings":{"autoGather":""}})", nullptr,
         [](SCOCSettings& s) { s.autoGather = false; }},
        {"empty array into a bool", R"({"SCOCSettings":{"autoGather":[]}})", nullptr,
         [](SCOCSettings& s) { s.autoGather = false; }},
        {"object into a bool", R"({"SCOCSettings":{"noMatch":{"a":1}}})", nullptr,
         [](SCOCSettings& s) { s.noMatch = true; }},
        {"real into a bool", R"({"SCOCSettings":{"noMatch":0.5}})", nullptr,
         [](SCOCSettings& s) { s.noMatch = true; }},
        {"policy element starts from defaults",
         R"({"SCOCSettings":{"tune":{"SSetting_TuneParams":{"policies":{"mapTroopParams":[)"
         R"({"first":20,"second":{"SPolicyParams":{}}}]}}}}})",
         nullptr, [](SCOCSettings& s) { s.tune.policies[20] = SPolicyParams{}; }},
        {"training row without mType gets 0",
         R"({"SCOCSettings":{"training":{"SSetting_Training":{"trainingInfoes":{"mapMillitryTrainingInfo":[)"
         R"({"first":5,"second":{"SMillitryTrainingInfo":{"restUnit":9}}}]}}}}})",
         nullptr, [](SCOCSettings& s) { s.training.trainingInfoes[5] = SMillitryTrainingInfo{{}, 0, 0, 9}; }},
        {"map merges by key",
         R"({"SCOCSettings":{"combat":{"SSetting_combat":{"ethDropSetting":{"SCombatDropSetting":)"
         R"({"otherTroops":{"mapIntInt":[{"first":3,"second":8},{"first":40,"second":2},{"first":41}]}}}}}}})",
         nullptr,
         [](SCOCSettings& s) {
             s.combat.ethDropSetting.otherTroops[3] = 8;
             s.combat.ethDropSetting.otherTroops[40] = 2;
             s.combat.ethDropSetting.otherTroops[41] = 0;
         }},
        {"null map keeps the map",
         R"({"SCOCSettings":{"combat":{"SSetting_combat":{"activeDropSetting":{"SCombatDropSetting":)"
         R"({"otherTroops":{"mapIntInt":null}}}}}}})",
         nullptr, [](SCOCSettings&) {}},
        {"donation list is appended to",
         R"({"SCOCSettings":{"donate":{"SSetting_Donate":{"donateSetting":{"vectorDonateInfo":[)"
         R"({"SDonateInfo":{"troop":8,"provide":true}}]}}}}})",
         nullptr, [](SCOCSettings& s) { s.donate.donateSetting.push_back(SDonateInfo{eDragon, true}); }},
        // Every error names the setting, as the range check does.
        {"string into an int", R"({"SCOCSettings":{"randomWaitSeconds":"3"}})",
         "randomWaitSeconds: a text is not a whole number of 32 bits", nullptr},
        {"int out of range", R"({"SCOCSettings":{"randomWaitSeconds":2147483648}})",
         "randomWaitSeconds: 2147483648 is not a whole number of 32 bits", nullptr},
        {"real out of range", R"({"SCOCSettings":{"randomWaitSeconds":-3000000000.5}})",
         "randomWaitSeconds: -3000000000.5 is not a whole number of 32 bits", nullptr},
        {"real far out of range", R"({"SCOCSettings":{"randomWaitSeconds":1e300}})",
         "randomWaitSeconds: 1e+300 is not a whole number of 32 bits", nullptr},
        {"array into an int", R"({"SCOCSettings":{"randomWaitSeconds":[1]}})",
         "randomWaitSeconds: a list is not a whole number of 32 bits", nullptr},
        {"string into a record's int", R"({"SCOCSettings":{"training":{"SSetting_Training":{"startMatchForce":"5"}}}})",
         "training.startMatchForce: a text is not a whole number of 32 bits", nullptr},
        {"int out of range in a map entry",
         R"({"SCOCSettings":{"tune":{"SSetting_TuneParams":{"policies":{"mapTroopParams":[)"
         R"({"first":20,"second":{"SPolicyParams":{"troop":-2147483649}}}]}}}}})",
         "tune.policies[20].troop: -2147483649 is not a whole number of 32 bits", nullptr},
        {"string for a donation rule's troop",
         R"({"SCOCSettings":{"donate":{"SSetting_Donate":{"donateSetting":{"vectorDonateInfo":[)"
         R"({"SDonateInfo":{"troop":8}},{"SDonateInfo":{"troop":"dragon"}}]}}}}})",
         "donate.donateSetting[1].troop: a text is not a whole number of 32 bits", nullptr},
        {"string for a map key",
         R"({"SCOCSettings":{"pickBuildings":{"mapBuildingPos":[{"first":"x","second":{}}]}}})",
         "pickBuildings[].key: a text is not a whole number of 32 bits", nullptr},
        {"map key out of range",
         R"({"SCOCSettings":{"training":{"SSetting_Training":{"trainingInfoes":{"mapMillitryTrainingInfo":[)"
         R"({"first":5000000000,"second":{}}]}}}}})",
         "training.trainingInfoes[].key: 5000000000 is not a whole number of 32 bits", nullptr},
        {"number for a record", R"({"SCOCSettings":{"sys":5}})", "sys: SSetting_System: expected an object", nullptr},
        {"number for a record body", R"({"SCOCSettings":{"sys":{"SSetting_System":5}}})",
         "sys: SSetting_System: expected an object", nullptr},
        {"array for the root", R"([1])", "SCOCSettings: expected an object", nullptr},
        {"object for a map array", R"({"SCOCSettings":{"pickBuildings":{"mapBuildingPos":{}}}})",
         "pickBuildings: mapBuildingPos: expected an array", nullptr},
        {"number as a map element", R"({"SCOCSettings":{"pickBuildings":{"mapBuildingPos":[1]}}})",
         "pickBuildings: mapBuildingPos: expected an object", nullptr},
        {"map element without first", R"({"SCOCSettings":{"pickBuildings":{"mapBuildingPos":[{"second":{}}]}}})",
         R"(pickBuildings: mapBuildingPos: expected a "first" key in every element)", nullptr},
        {"number for mType", R"({"SCOCSettings":{"training":{"SSetting_Training":{"trainingInfoes":)"
                             R"({"mapMillitryTrainingInfo":[{"first":1,"second":{"SMillitryTrainingInfo":)"
                             R"({"mType":4}}}]}}}}})",
         "training.trainingInfoes[1].mType: EBuildingType: expected an object", nullptr},
    };

    for (const ReadingCase& c : cases) {
        SCOCSettings read = ResetRecord();
        read.combat.ethDropSetting.otherTroops[40] = 6;
        SCOCSettings expected = read;
        const Json::Value root = Parse(c.json);
        EXPECT_EQ(ReadError(root, read), c.error ? c.error : "") << c.name;
        if (c.error)
            continue;
        c.expectedChange(expected);
        EXPECT_EQ(read, expected) << c.name;
    }
}

TEST(SettingsJson, FieldsReadBeforeAnErrorKeepTheirValues)
{
    SCOCSettings read;
    const Json::Value root =
        Parse(R"({"SCOCSettings":{"autoDonate":false,"version":7,"sys":{"SSetting_System":[]}}})");
    EXPECT_THROW(FromJson(root, read), Json::Exception);
    EXPECT_FALSE(read.autoDonate);
    EXPECT_EQ(read.version, 7);
}

TEST(SettingsJson, ParseReportsTruncatedText)
{
    const std::string whole = CompactOf(ResetRecord());
    Json::Value root;
    std::string errors;
    EXPECT_FALSE(ParseJson(whole.substr(0, whole.size() / 2), root, errors));
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(ParseJson(whole, root, errors));
}

} // namespace
