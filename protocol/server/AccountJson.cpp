#include "protocol/server/AccountJson.h"

#include "protocol/server/RecordFields.h"

#include <cstdint>
#include <string>

namespace ProtocolGameServer {
namespace {

constexpr const char* kMaskedPassword = "********";

Json::Value JsonOf(std::int32_t value) { return Json::Value(value); }
Json::Value JsonOf(std::int64_t value) { return Json::Value(static_cast<Json::Int64>(value)); }
Json::Value JsonOf(const Tamsel::String& value) { return Json::Value(value.data(), value.data() + value.size()); }

} // namespace

Json::Value& ToJson(Json::Value& node, const SAccountInfo& value)
{
    Json::Value& fields = node["SAccountInfo"];
    Describe(value, [&fields](const char* name, const auto& member) {
        if (name)
            fields[name] = JsonOf(member);
    });
    if (!value.password.empty())
        fields["password"] = kMaskedPassword;
    return node;
}

} // namespace ProtocolGameServer
