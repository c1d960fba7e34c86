#include "tools/standin-emulator/JsonReading.h"

#include <json/reader.h>

namespace Standin::Checked {

bool ParseJson(std::istream& text, Json::Value& root, std::string& error)
{
    // Setting a builder up costs more than reading a small file; it is only read once made.
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder made;
        made["stackLimit"] = 64;
        return made;
    }();
    try {
        return Json::parseFromStream(builder, text, &root, &error);
    } catch (const Json::Exception& fault) {
        error = std::string("nesting too deep: ") + fault.what();
        return false;
    }
}

void RequireObject(const Json::Value& value, const std::string& where)
{
    if (!value.isObject())
        throw JsonFault(where + " must be an object");
}

const Json::Value& Member(const Json::Value& object, const char* name, const std::string& where)
{
    RequireObject(object, where);
    static const Json::Value kNull;
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found ? *found : kNull;
}

std::string Text(const Json::Value& value, const std::string& where)
{
    if (!value.isString())
        throw JsonFault(where + " must be a text");
    return value.asString();
}

std::int32_t Int(const Json::Value& value, const std::string& where)
{
    if (!value.isInt())
        throw JsonFault(where + " must be a whole number");
    return value.asInt();
}

std::uint32_t UInt(const Json::Value& value, const std::string& where)
{
    if (!value.isUInt())
        throw JsonFault(where + " must be a whole number from 0 on");
    return value.asUInt();
}

bool Bool(const Json::Value& value, const std::string& where)
{
    if (!value.isBool())
        throw JsonFault(where + " must be true or false");
    return value.asBool();
}

std::vector<const Json::Value*> Items(const Json::Value& value, const std::string& where)
{
    std::vector<const Json::Value*> items;
    if (value.isNull())
        return items;
    if (!value.isArray())
        throw JsonFault(where + " must be a list");
    for (const Json::Value& item : value)
        items.push_back(&item);
    return items;
}

std::vector<std::string> Texts(const Json::Value& value, const std::string& where)
{
    std::vector<std::string> texts;
    for (const Json::Value* item : Items(value, where))
        texts.push_back(Text(*item, where));
    return texts;
}

} // namespace Standin::Checked
