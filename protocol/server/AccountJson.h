#pragma once

#include "protocol/server/ServerRecords.h"

#include <json/value.h>

namespace ProtocolGameServer {

// The account in its JSON form, for the debug line after a login: one member "SAccountInfo" with
// the fields this program uses, under their record names (i32 and i64 as JSON integers, texts as
// strings). The password digest is masked: a digest in a log can be replayed in a login.
Json::Value& ToJson(Json::Value& node, const SAccountInfo& value);

} // namespace ProtocolGameServer
