#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

// The calls of SDL and SDL_mixer that the sound library makes. The two libraries, with the codec
// and audio-server libraries they bring along, are loaded when sound first starts rather than with
// the program: they were a quarter of what the program loaded before it ran, on the way to its main
// window.
namespace Platform {

struct SdlCalls {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_ResetHint) ResetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_TLSCleanup) TLSCleanup;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_GetChunk) GetChunk;
};

// Loads both libraries the first time it is called (from any thread; later calls wait for the
// first); the calls, or null with why in `error` when a library or one of its calls is missing.
const SdlCalls* LoadSdl(std::string& error);
// The calls when they have been loaded; null before, or when they could not be.
const SdlCalls* LoadedSdl();

} // namespace Platform
