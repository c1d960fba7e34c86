#include "assistant/robot/DataTable.h"

#include "assistant/settings/SettingsJson.h"
#include "engine/io/Path.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <json/json.h>

#include <string>

namespace {

constexpr std::int32_t kMethodCount = 9;

// Reads the members of one JSON object into fields, keeping a field's default for a missing or
// null member; the first member of a wrong type is remembered and ends the reading.
class RecordReader {
public:
    explicit RecordReader(const Json::Value& record) : m_record(record) {}

    void Text(const char* name, Tamsel::String& field)
    {
        if (const Json::Value* member = _Member(name, &Json::Value::isString, "a string"))
            {
            const std::string text = member->asString();
            field.assign(text.begin(), text.end());
        }
    }
    void Flag(const char* name, bool& field)
    {
        if (const Json::Value* member = _Member(name, &Json::Value::isBool, "a boolean"))
            field = member->asBool();
    }
    void Integer(const char* name, std::int32_t& field)
    {
        if (const Json::Value* member = _Member(name, &Json::Value::isInt, "a 32-bit integer"))
            field = member->asInt();
    }
    void Number(const char* name, float& field)
    {
        if (const Json::Value* member = _Member(name, &Json::Value::isNumeric, "a number"))
            field = member->asFloat();
    }
    // Fails the record with a reason of the caller's.
    void Refuse(const std::string& reason)
    {
        if (m_error.empty())
            m_error = reason;
    }
    const std::string& Error() const { return m_error; }

private:
    const Json::Value* _Member(const char* name, bool (Json::Value::*isType)() const, const char* type)
    {
        if (!m_error.empty())
            return nullptr;
        const Json::Value* member = m_record.find(name, name + std::char_traits<char>::length(name));
        if (!member || member->isNull())
            return nullptr;
        if ((member->*isType)())
            return member;
        m_error = std::string("\"") + name + "\" is not " + type;
        return nullptr;
    }

    const Json::Value& m_record;
    std::string m_error;
};

void CheckFilePath(RecordReader& reader, const Tamsel::String& filePath)
{
    if (!IsConfinedDataPath(filePath))
        reader.Refuse("\"filePath\" leaves the data folder: " + std::string(filePath.c_str()));
}

void ReadRecord(RecordReader& in, Ravelin::SSubSceneInfo& info)
{
    in.Text("key", info.key);
    in.Text("filePath", info.filePath);
    in.Flag("locale", info.locale);
    in.Flag("xmas", info.xmas);
    in.Flag("pieceMatch", info.pieceMatch);
    in.Integer("left", info.left);
    in.Integer("top", info.top);
    in.Integer("right", info.right);
    in.Integer("bottom", info.bottom);
    in.Integer("method", info.method);
    in.Number("degree", info.degree);
    in.Integer("count", info.count);
    in.Integer("offsetX", info.offsetX);
    in.Integer("offsetY", info.offsetY);
    if (info.method < 0 || info.method >= kMethodCount)
        in.Refuse("\"method\" " + std::to_string(info.method) + " is not 0 to 8");
    if (info.count < 0)
        in.Refuse("\"count\" " + std::to_string(info.count) + " is negative");
    CheckFilePath(in, info.filePath);
}

void ReadRecord(RecordReader& in, Ravelin::SRecogSubSceneInfo& info)
{
    in.Text("key", info.key);
    in.Integer("left", info.left);
    in.Integer("top", info.top);
    in.Integer("right", info.right);
    in.Integer("bottom", info.bottom);
    in.Number("resize", info.resize);
    in.Number("contrast", info.contrast);
    in.Flag("equalize", info.equalize);
    in.Integer("threshold", info.threshold);
    in.Integer("noise", info.noise);
    in.Flag("inverse", info.inverse);
}

void ReadRecord(RecordReader& in, Ravelin::SSoundInfo& info)
{
    in.Text("key", info.key);
    in.Text("filePath", info.filePath);
    in.Flag("locale", info.locale);
    CheckFilePath(in, info.filePath);
}

// Why the table as a whole cannot be read.
struct StructureError {
    std::string reason;
};

const Json::Value& Object(const Json::Value& parent, const char* name)
{
    const Json::Value& member = parent[name];
    if (!member.isNull() && !member.isObject())
        throw StructureError{std::string("\"") + name + "\" is not an object"};
    return member;
}

// One map: {"<mapName>": [{"first": key, "second": {"<recordName>": {...}}}, ...]}. Bad elements
// are left out; a bad map fails the table.
template <class Record>
void ReadMap(const Json::Value& parent, const char* containerName, const char* mapName, const char* recordName,
             Tamsel::Map<Tamsel::String, Record>& map)
{
    const Json::Value& container = Object(parent, containerName);
    if (container.isNull())
        return;
    const Json::Value& elements = container[mapName];
    if (elements.isNull())
        return;
    if (!elements.isArray())
        throw StructureError{std::string("\"") + mapName + "\" is not an array"};
    for (const Json::Value& element : elements) {
        Record record;
        Tamsel::String key;
        std::string error;
        if (!element.isObject()) {
            error = "the element is not an object";
        } else {
            RecordReader pair(element);
            pair.Text("first", key);
            const Json::Value& second = element["second"];
            if (!second.isNull() && !second.isObject())
                pair.Refuse("\"second\" is not an object");
            const Json::Value& fields = second.isObject() ? second[recordName] : Json::Value::nullSingleton();
            if (!fields.isNull() && !fields.isObject())
                pair.Refuse(std::string("\"") + recordName + "\" is not an object");
            error = pair.Error();
            // A missing record is read as an empty one, so it meets the same checks (a sub-scene or
            // a sound without a file is left out).
            if (error.empty()) {
                RecordReader in(fields);
                ReadRecord(in, record);
                error = in.Error();
            }
        }
        if (!error.empty()) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bad " << recordName << " \"" << Tamsel::PrintableBytes(key) << "\" left out: " << error);
            continue;
        }
        map[key] = std::move(record);
    }
}

void ReadTable(const Json::Value& document, SDataTable& table)
{
    if (!document.isObject())
        throw StructureError{"the document is not an object"};
    const Json::Value& root = Object(document, "SDataTable");
    if (root.isNull())
        return;
    RecordReader in(root);
    in.Integer("width", table.width);
    in.Integer("height", table.height);
    in.Text("version", table.version);
    if (!in.Error().empty())
        throw StructureError{in.Error()};
    ReadMap(root, "matchSubSceneInfoes", "mapMatchSubSceneInfo", "SSubSceneInfo", table.matchSubSceneInfoes);
    ReadMap(root, "recogSubSceneInfoes", "mapRecogSubAreaInfo", "SRecogSubSceneInfo", table.recogSubSceneInfoes);
    ReadMap(root, "soundInfoes", "mapSoundInfo", "SSoundInfo", table.soundInfoes);
}

} // namespace

bool ReadDataTable(std::string_view text, SDataTable& table)
{
    table = SDataTable();
    Json::Value document;
    std::string errors;
    if (!Ravelin::ParseJson(text, document, errors)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "DataTable is not JSON: " << errors);
        return false;
    }
    try {
        ReadTable(document, table);
    } catch (const StructureError& error) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "DataTable is malformed: " << error.reason);
        table = SDataTable();
        return false;
    }
    return true;
}

bool IsConfinedDataPath(const Tamsel::String& path)
{
    if (path.empty() || Tamsel::Path::IsAbsolute(path))
        return false;
    Tamsel::StringVector parts;
    Tamsel::Path::SplitComponents(parts, path, true);
    for (const Tamsel::String& part : parts) {
        if (part == "..")
            return false;
    }
    return true;
}
