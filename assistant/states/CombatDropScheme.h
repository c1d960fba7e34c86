#pragma once

#include "engine/core/STLAllocator.h"
#include "protocol/server/ServerRecords.h"

#include <cstdint>

class Robot;

// The drop scheme an attack asks the server for, and what it takes from the server's answer.

// The request for the base being attacked: the search's kind and judgement, the collectors' drop
// points and the weighed sides of the combat map, and the drop options.
ProtocolGameServer::SDropSchemeRequest MakeDropSchemeRequest(const Robot& robot);

// Why the attack cannot use the reply: no side or no point at all, a side that names no deploy-point group, or a drop point
// off the attack grid, with a direction other than -1, 0 or 1, an inward count outside 0 to 15 or
// an inward walk that would leave the grid. Empty when the reply can be used. Only the part the
// attack reads is checked: the sides of scheme 0, the points of any other.
Tamsel::String DropSchemeReplyFault(const ProtocolGameServer::SDropSchemeResponse& reply);

// The side the attack takes without a usable reply: the only side the search weighed when the
// request sent (if any) named exactly one, else side 0.
std::int32_t FallbackSide(const ProtocolGameServer::SDropSchemeRequest* sent);

// The deploy-point groups of the points, each once, in ascending order.
Tamsel::Vector<std::int32_t> SidesOfPoints(const Ravelin::DropPointList& points);
