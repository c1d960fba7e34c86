#pragma once

// The sound card library (libasound) prints what it finds wrong straight to standard error: on a
// machine without a sound card every start printed a dozen "ALSA lib ..." lines on the player's
// terminal while the audio layer looked for a device. Once this has run, those messages go to the
// program's log (debug level) instead; without the library there is nothing to do.
namespace Platform {

void SendAlsaMessagesToTheLog();

} // namespace Platform
