#pragma once

#include "records/SettingsRecords.h"

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

// The JSON form of the settings, as the ".coc" file stores it.
//
// A record is an object with one member named after its type, holding the record's fields under
// their names ({"SBuildingPos":{"x":120,"y":85}}). A map is an object with one member named after
// the map ("mapIntInt", "mapMillitryTrainingInfo", "mapBuildingPos", "mapTroopParams") holding an
// array of {"first":key,"second":value} in key order; the donation list is {"vectorDonateInfo":[..]}.
// An empty map or list leaves its member null. The whole record is the root's "SCOCSettings".
//
// ToJson fills `node` (the value of the key the value stands under; an empty node for the document
// root) and returns it. FromJson reads into `value` and returns `node`:
// - a missing or null member keeps the field, except EBuildingType, which is always assigned
//   (missing counts as 0);
// - an int takes the JSON number (true 1, false 0, a real cut toward zero); a string, array,
//   object or a number outside the 32-bit range is an error (the same for a map's key);
// - a bool is true for true, a non-zero number, a non-empty string, array or object;
// - maps are merged: each element's value starts from the type's defaults and replaces the entry
//   of its key; other entries stay. The donation list is appended to;
// - an object or array where another kind is expected, or a map element without "first", is an
//   error.
// Errors are thrown as SettingsReadError (a Json::Exception), whose text starts with the path of the
// setting that could not be read as the range check writes it ("training.trainingInfoes[4].mType:
// ...", map entries by key, donation rules by position, "[].key" for a map's key); the fields read
// before the error keep their new values.
namespace Ravelin {

class SettingsReadError : public Json::LogicError {
public:
    // What the file holds where a whole number should be.
    struct SNotAWholeNumber {
        std::string value; // "5000000000", "1e+30"; for what is no number at all, what it is: "a text"
        bool isNumber = false;
    };

    SettingsReadError(std::string path, std::string reason, std::optional<SNotAWholeNumber> number = std::nullopt);

    const std::string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }
    // Set when the setting is a whole number and the file holds something else or a number outside
    // the 32-bit range.
    const std::optional<SNotAWholeNumber>& NotAWholeNumber() const { return m_number; }

private:
    std::string m_path;
    std::string m_reason;
    std::optional<SNotAWholeNumber> m_number;
};

Json::Value& ToJson(Json::Value& node, const SCOCSettings& value);
Json::Value& ToJson(Json::Value& node, const SSetting_Donate& value);
Json::Value& ToJson(Json::Value& node, const SDonateInfo& value);
Json::Value& ToJson(Json::Value& node, const DonateInfoList& value);
Json::Value& ToJson(Json::Value& node, const SSetting_Training& value);
Json::Value& ToJson(Json::Value& node, const SMillitryTrainingInfo& value);
Json::Value& ToJson(Json::Value& node, const MapMillitryTrainingInfo& value);
Json::Value& ToJson(Json::Value& node, const EBuildingType& value);
Json::Value& ToJson(Json::Value& node, const SBoostPeriodInfo& value);
Json::Value& ToJson(Json::Value& node, const SBuildingPos& value);
Json::Value& ToJson(Json::Value& node, const MapBuildingPos& value);
Json::Value& ToJson(Json::Value& node, const SSetting_match& value);
Json::Value& ToJson(Json::Value& node, const SDefenseInfo& value);
Json::Value& ToJson(Json::Value& node, const SETHBatch& value);
Json::Value& ToJson(Json::Value& node, const SSetting_combat& value);
Json::Value& ToJson(Json::Value& node, const SCombatDropSetting& value);
Json::Value& ToJson(Json::Value& node, const MapIntInt& value);
Json::Value& ToJson(Json::Value& node, const SSetting_TuneParams& value);
Json::Value& ToJson(Json::Value& node, const SPolicyParams& value);
Json::Value& ToJson(Json::Value& node, const MapTroopParams& value);
Json::Value& ToJson(Json::Value& node, const SSetting_upgrade& value);
Json::Value& ToJson(Json::Value& node, const SSetting_System& value);

const Json::Value& FromJson(const Json::Value& node, SCOCSettings& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_Donate& value);
const Json::Value& FromJson(const Json::Value& node, SDonateInfo& value);
const Json::Value& FromJson(const Json::Value& node, DonateInfoList& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_Training& value);
const Json::Value& FromJson(const Json::Value& node, SMillitryTrainingInfo& value);
const Json::Value& FromJson(const Json::Value& node, MapMillitryTrainingInfo& value);
const Json::Value& FromJson(const Json::Value& node, EBuildingType& value);
const Json::Value& FromJson(const Json::Value& node, SBoostPeriodInfo& value);
const Json::Value& FromJson(const Json::Value& node, SBuildingPos& value);
const Json::Value& FromJson(const Json::Value& node, MapBuildingPos& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_match& value);
const Json::Value& FromJson(const Json::Value& node, SDefenseInfo& value);
const Json::Value& FromJson(const Json::Value& node, SETHBatch& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_combat& value);
const Json::Value& FromJson(const Json::Value& node, SCombatDropSetting& value);
const Json::Value& FromJson(const Json::Value& node, MapIntInt& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_TuneParams& value);
const Json::Value& FromJson(const Json::Value& node, SPolicyParams& value);
const Json::Value& FromJson(const Json::Value& node, MapTroopParams& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_upgrade& value);
const Json::Value& FromJson(const Json::Value& node, SSetting_System& value);

// Compact text: no blanks, no line breaks, members in byte order of their keys, no final line feed.
std::string ToCompactJson(const Json::Value& root);

// Parses a whole document. False, with the parser's messages in `errors` on one line, when the text
// is not valid JSON; `root` must not be used then.
bool ParseJson(std::string_view text, Json::Value& root, std::string& errors);

} // namespace Ravelin
