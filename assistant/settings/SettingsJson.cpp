#include "assistant/settings/SettingsJson.h"

#include "records/SettingsFields.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

namespace Ravelin {
namespace {

// ---- Names of the JSON forms -------------------------------------------------------------------

template <class T>
constexpr const char* kRecordName = nullptr;
template <> constexpr const char* kRecordName<SCOCSettings> = "SCOCSettings";
template <> constexpr const char* kRecordName<SSetting_Donate> = "SSetting_Donate";
template <> constexpr const char* kRecordName<SDonateInfo> = "SDonateInfo";
template <> constexpr const char* kRecordName<SSetting_Training> = "SSetting_Training";
template <> constexpr const char* kRecordName<SMillitryTrainingInfo> = "SMillitryTrainingInfo";
template <> constexpr const char* kRecordName<SBoostPeriodInfo> = "SBoostPeriodInfo";
template <> constexpr const char* kRecordName<SBuildingPos> = "SBuildingPos";
template <> constexpr const char* kRecordName<SSetting_match> = "SSetting_match";
template <> constexpr const char* kRecordName<SDefenseInfo> = "SDefenseInfo";
template <> constexpr const char* kRecordName<SETHBatch> = "SETHBatch";
template <> constexpr const char* kRecordName<SSetting_combat> = "SSetting_combat";
template <> constexpr const char* kRecordName<SCombatDropSetting> = "SCombatDropSetting";
template <> constexpr const char* kRecordName<SSetting_TuneParams> = "SSetting_TuneParams";
template <> constexpr const char* kRecordName<SPolicyParams> = "SPolicyParams";
template <> constexpr const char* kRecordName<SSetting_upgrade> = "SSetting_upgrade";
template <> constexpr const char* kRecordName<SSetting_System> = "SSetting_System";

template <class T>
concept Record = kRecordName<T> != nullptr;

// Maps are named after the type of their values.
template <class T>
constexpr const char* kMapName = nullptr;
template <> constexpr const char* kMapName<std::int32_t> = "mapIntInt";
template <> constexpr const char* kMapName<SMillitryTrainingInfo> = "mapMillitryTrainingInfo";
template <> constexpr const char* kMapName<SBuildingPos> = "mapBuildingPos";
template <> constexpr const char* kMapName<SPolicyParams> = "mapTroopParams";

constexpr const char* kListName = "vectorDonateInfo";
constexpr const char* kBuildingTypeName = "EBuildingType";

// ---- Writing -----------------------------------------------------------------------------------

void Write(Json::Value& slot, std::int32_t value) { slot = value; }
void Write(Json::Value& slot, bool value) { slot = value; }
void Write(Json::Value& slot, EBuildingType value)
{
    slot[kBuildingTypeName] = static_cast<std::int32_t>(value);
}
template <Record R>
void Write(Json::Value& slot, const R& record);
template <class V>
void Write(Json::Value& slot, const Tamsel::Map<std::int32_t, V>& map);
void Write(Json::Value& slot, const DonateInfoList& list);

template <Record R>
void Write(Json::Value& slot, const R& record)
{
    Json::Value& fields = slot[kRecordName<R>];
    Describe(record, [&](const char* key, const auto& member) { Write(fields[key], member); });
}

template <class V>
void Write(Json::Value& slot, const Tamsel::Map<std::int32_t, V>& map)
{
    Json::Value& elements = slot[kMapName<V>]; // stays null when the map is empty
    for (const auto& [key, value] : map) {
        Json::Value element(Json::objectValue);
        element["first"] = key;
        Write(element["second"], value);
        elements.append(std::move(element));
    }
}

void Write(Json::Value& slot, const DonateInfoList& list)
{
    Json::Value& elements = slot[kListName];
    for (const SDonateInfo& rule : list) {
        Json::Value element(Json::objectValue);
        Write(element, rule);
        elements.append(std::move(element));
    }
}

// ---- Reading -----------------------------------------------------------------------------------

[[noreturn]] void DataError(const char* what, const char* expected)
{
    throw Json::LogicError(std::string(what) + ": expected " + expected);
}

// Reads one step down the record (a field's name, "[20]" for a map's key or a list's position); a
// failure in it gets the step put in front of its path, so the path is made only for a failure.
template <class ReadStep>
void Within(std::string_view step, ReadStep&& read)
{
    try {
        read();
    } catch (const SettingsReadError& error) {
        const char* separator = error.Path().empty() || error.Path().starts_with('[') ? "" : ".";
        throw SettingsReadError(std::string(step) + separator + error.Path(), error.Reason(),
                                error.NotAWholeNumber());
    } catch (const Json::Exception& error) {
        throw SettingsReadError(std::string(step), error.what());
    }
}

// The shortest text that reads back as the same number, without an exponent where the digits are
// few enough to read.
std::string NumberText(double number)
{
    constexpr double kFixedBelow = 1e15;
    const auto format = std::fabs(number) < kFixedBelow ? std::chars_format::fixed : std::chars_format::general;
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, number, format);
    return error == std::errc() ? std::string(text, end) : std::string("a number");
}

[[noreturn]] void NotAWholeNumber(std::string value, bool isNumber)
{
    const std::string reason = value + " is not a whole number of 32 bits";
    throw SettingsReadError({}, reason, SettingsReadError::SNotAWholeNumber{std::move(value), isNumber});
}

// A whole number of 32 bits: true 1, false 0, null 0, a real cut toward zero.
std::int32_t WholeNumberOf(const Json::Value& value)
{
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    switch (value.type()) {
    case Json::nullValue: return 0;
    case Json::booleanValue: return value.asBool() ? 1 : 0;
    case Json::intValue:
        if (!value.isInt())
            NotAWholeNumber(std::to_string(value.asLargestInt()), true);
        return value.asInt();
    case Json::uintValue:
        if (!value.isInt())
            NotAWholeNumber(std::to_string(value.asLargestUInt()), true);
        return value.asInt();
    case Json::realValue: {
        const double number = value.asDouble();
        if (!(number >= kLowest && number <= kHighest))
            NotAWholeNumber(NumberText(number), true);
        return static_cast<std::int32_t>(number);
    }
    case Json::stringValue: NotAWholeNumber("a text", false);
    case Json::arrayValue: NotAWholeNumber("a list", false);
    case Json::objectValue: NotAWholeNumber("an object", false);
    }
    NotAWholeNumber("unknown", false);
}

const Json::Value& ObjectMember(const Json::Value& object, const char* what, const char* member)
{
    if (!object.isObject())
        DataError(what, "an object");
    return object[member];
}

bool TruthOf(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue: return false;
    case Json::booleanValue: return value.asBool();
    case Json::intValue: return value.asLargestInt() != 0;
    case Json::uintValue: return value.asLargestUInt() != 0;
    case Json::realValue: return value.asDouble() != 0.0;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        return value.getString(&begin, &end) && begin != end;
    }
    case Json::arrayValue:
    case Json::objectValue: return !value.empty();
    }
    return false;
}

// Every Read but the one of EBuildingType is called only for a value that is not null.
void Read(const Json::Value& value, std::int32_t& out) { out = WholeNumberOf(value); }
void Read(const Json::Value& value, bool& out) { out = TruthOf(value); }
void Read(const Json::Value& value, EBuildingType& out)
{
    out = static_cast<EBuildingType>(
        value.isNull() ? 0 : WholeNumberOf(ObjectMember(value, kBuildingTypeName, kBuildingTypeName)));
}
template <Record R>
void Read(const Json::Value& value, R& record);
template <class V>
void Read(const Json::Value& value, Tamsel::Map<std::int32_t, V>& map);
void Read(const Json::Value& value, DonateInfoList& list);

// A missing or null value keeps the field, except EBuildingType, which is always assigned.
template <class T>
void ReadPresent(const Json::Value& value, T& out)
{
    if (!value.isNull() || std::is_same_v<T, EBuildingType>)
        Read(value, out);
}

template <class T>
void ReadMember(const Json::Value& object, const char* key, T& member)
{
    Within(key, [&] { ReadPresent(object[key], member); });
}

template <Record R>
void Read(const Json::Value& value, R& record)
{
    const Json::Value& fields = ObjectMember(value, kRecordName<R>, kRecordName<R>);
    if (fields.isNull())
        return;
    if (!fields.isObject())
        DataError(kRecordName<R>, "an object");
    Describe(record, [&](const char* key, auto& member) { ReadMember(fields, key, member); });
}

const Json::Value& ArrayMember(const Json::Value& value, const char* name)
{
    const Json::Value& elements = ObjectMember(value, name, name);
    if (!elements.isNull() && !elements.isArray())
        DataError(name, "an array");
    return elements;
}

template <class V>
void Read(const Json::Value& value, Tamsel::Map<std::int32_t, V>& map)
{
    for (const Json::Value& element : ArrayMember(value, kMapName<V>)) {
        const Json::Value& first = ObjectMember(element, kMapName<V>, "first");
        if (first.isNull())
            DataError(kMapName<V>, "a \"first\" key in every element");
        std::int32_t key = 0;
        Within("[].key", [&] { key = WholeNumberOf(first); });
        V entry{};
        Within("[" + std::to_string(key) + "]", [&] { ReadPresent(element["second"], entry); });
        map[key] = std::move(entry);
    }
}

void Read(const Json::Value& value, DonateInfoList& list)
{
    const Json::Value& elements = ArrayMember(value, kListName);
    for (Json::ArrayIndex index = 0; index < elements.size(); ++index) {
        SDonateInfo rule{};
        Within("[" + std::to_string(index) + "]", [&] { Read(elements[index], rule); });
        list.push_back(rule);
    }
}

// The parser's messages ("* Line 1, Column 5\n  Syntax error: ...\n") on one line for the log:
// "Line 1, Column 5: Syntax error: ...", errors apart by "; ".
std::string OneLine(std::string_view messages)
{
    std::string line;
    while (!messages.empty()) {
        const std::size_t end = messages.find('\n');
        std::string_view part = messages.substr(0, end);
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        if (part.empty())
            continue;
        const bool nextError = part.starts_with("* ");
        if (nextError)
            part.remove_prefix(2);
        if (!line.empty())
            line += nextError ? "; " : ": ";
        line += part;
    }
    return line;
}

template <class T>
Json::Value& ToJsonOf(Json::Value& node, const T& value)
{
    Write(node, value);
    return node;
}

template <class T>
const Json::Value& FromJsonOf(const Json::Value& node, T& value)
{
    ReadPresent(node, value);
    return node;
}

} // namespace

SettingsReadError::SettingsReadError(std::string path, std::string reason, std::optional<SNotAWholeNumber> number)
    : Json::LogicError(path.empty() ? reason : path + ": " + reason), m_path(std::move(path)),
      m_reason(std::move(reason)), m_number(std::move(number))
{
}

#define RAVELIN_SETTINGS_JSON(Type)                                                                \
    Json::Value& ToJson(Json::Value& node, const Type& value) { return ToJsonOf(node, value); }     \
    const Json::Value& FromJson(const Json::Value& node, Type& value)                              \
    {                                                                                              \
        return FromJsonOf(node, value);                                                            \
    }

RAVELIN_SETTINGS_JSON(SCOCSettings)
RAVELIN_SETTINGS_JSON(SSetting_Donate)
RAVELIN_SETTINGS_JSON(SDonateInfo)
RAVELIN_SETTINGS_JSON(DonateInfoList)
RAVELIN_SETTINGS_JSON(SSetting_Training)
RAVELIN_SETTINGS_JSON(SMillitryTrainingInfo)
RAVELIN_SETTINGS_JSON(MapMillitryTrainingInfo)
RAVELIN_SETTINGS_JSON(EBuildingType)
RAVELIN_SETTINGS_JSON(SBoostPeriodInfo)
RAVELIN_SETTINGS_JSON(SBuildingPos)
RAVELIN_SETTINGS_JSON(MapBuildingPos)
RAVELIN_SETTINGS_JSON(SSetting_match)
RAVELIN_SETTINGS_JSON(SDefenseInfo)
RAVELIN_SETTINGS_JSON(SETHBatch)
RAVELIN_SETTINGS_JSON(SSetting_combat)
RAVELIN_SETTINGS_JSON(SCombatDropSetting)
RAVELIN_SETTINGS_JSON(MapIntInt)
RAVELIN_SETTINGS_JSON(SSetting_TuneParams)
RAVELIN_SETTINGS_JSON(SPolicyParams)
RAVELIN_SETTINGS_JSON(MapTroopParams)
RAVELIN_SETTINGS_JSON(SSetting_upgrade)
RAVELIN_SETTINGS_JSON(SSetting_System)

#undef RAVELIN_SETTINGS_JSON

std::string ToCompactJson(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return Json::writeString(builder, root);
}

bool ParseJson(std::string_view text, Json::Value& root, std::string& errors)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The reader throws, rather than reporting, for some input (nesting beyond its stack limit).
    std::string messages;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &root, &messages))
            return true;
    } catch (const Json::Exception& error) {
        messages = error.what();
    }
    errors = OneLine(messages);
    return false;
}

} // namespace Ravelin
