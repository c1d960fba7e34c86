#pragma once

#include <cstdint>

namespace Network {

// Why a link was shut down; passed to ShutDown and on to ILinkEventHandler::OnClose.
enum LinkCloseReason : std::uint8_t {
    eLinkCloseLocal = 0,
    eLinkClosePeerDisconnect = 1,
    eLinkCloseInitReadError = 2,
    eLinkCloseInitWriteError = 3,
    eLinkCloseReadError = 4,
    eLinkCloseWriteError = 5,
    eLinkCloseInvalidPacketFormat = 6,
    eLinkCloseNetworkError = 7,
    eLinkCloseHeartBeatTimeOut = 8,
    eLinkCloseHighWaterMark = 9,
    eLinkCloseServiceShutDown = 10,
    eLinkCloseOperationTimeOut = 11,
};

// The log text of a reason ("Unknown error!" for a value outside the table).
const char* LinkCloseReasonToString(std::uint8_t reason);

} // namespace Network
