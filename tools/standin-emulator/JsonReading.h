#pragma once

#include <json/value.h>

#include <istream>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reading the stand-in's own JSON files (scenarios, standin.json) with every value's type checked
// first: JsonCpp throws on a member of a value that is not an object, or an int read from a text,
// and the files come from whoever wrote them. A fault is a JsonFault naming where it was found.
namespace Standin::Checked {

// Reads JSON text; false with the reason in `error`. Values nested deeper than the files ever are
// are refused: JsonCpp reads nesting by recursion, and a file of a few thousand brackets would
// otherwise end the program.
bool ParseJson(std::istream& text, Json::Value& root, std::string& error);

struct JsonFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The member of an object; `where` names the object. Null when the object lacks it.
const Json::Value& Member(const Json::Value& object, const char* name, const std::string& where);
void RequireObject(const Json::Value& value, const std::string& where);

std::string Text(const Json::Value& value, const std::string& where);
std::int32_t Int(const Json::Value& value, const std::string& where);
std::uint32_t UInt(const Json::Value& value, const std::string& where);
bool Bool(const Json::Value& value, const std::string& where);
// A list of texts; none for null.
std::vector<std::string> Texts(const Json::Value& value, const std::string& where);
// The items of a list; none for null.
std::vector<const Json::Value*> Items(const Json::Value& value, const std::string& where);

} // namespace Standin::Checked
