#pragma once

#include "platform/Handles.h"

#include <cstdint>

// The five calls of the sound library that the robot and the main window use, with their names and
// meaning, over SDL2_mixer. A stream is a sound decoded into memory; playing it mixes it into the
// output without waiting. Safe to call from several threads.
//
// No audio device is not an error: starting without one (device 0, or when the default output
// cannot be opened) writes one log line and plays every sound into a silent output, so loading and
// playing work the same.
namespace Platform {

using HSTREAM = std::uint32_t; // 0 means none

// device -1: the default output; 0: no sound; others are taken as the default output. frequency is
// the mixing rate (0 takes 44100). False when the library is started already or cannot start at
// all.
bool BASS_Init(std::int32_t device, std::uint32_t frequency, std::uint32_t flags, HWND window, const void* deviceId);
// Frees every stream and stops the library; false when it was not started.
bool BASS_Free();
// A stream from a file (`file` is its path in the locale's narrow encoding) or, with `memory`, from
// `length` bytes at `file`. offset and length cut a part of the file (length 0: to its end). 0 when
// the library is not started or the data is not a sound it can decode (WAV, and what SDL2_mixer
// was built with).
HSTREAM BASS_StreamCreateFile(bool memory, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags);
// Starts playing; a stream that plays already goes on unless `restart`. False for an unknown
// handle or when no channel is free.
bool BASS_ChannelPlay(std::uint32_t handle, bool restart);
// Stops and frees a stream; false for an unknown handle.
bool BASS_StreamFree(HSTREAM stream);

} // namespace Platform
