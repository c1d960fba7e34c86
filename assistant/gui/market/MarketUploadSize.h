#pragma once

#include <cstdint>

// Whether a built request (the whole frame, header included) goes to the server as one frame of
// the session: on a plain service and on an encrypted one, whose cipher pads the payload to whole
// blocks. The server takes nothing larger; a larger setting upload is refused before it is sent.
bool FitsOneFrame(std::uint32_t frameSize, std::uint32_t maxPacketSize);
