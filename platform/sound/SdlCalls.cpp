#include "platform/sound/SdlCalls.h"

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace Platform {
namespace {

// The names Debian's runtime packages give the two libraries.
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

struct Loading {
    std::once_flag once;
    SdlCalls calls{};
    std::string error;
    std::atomic<const SdlCalls*> loaded{nullptr};
};

Loading& TheLoading()
{
    static Loading loading;
    return loading;
}

template <typename Call>
bool Find(void* library, const char* name, Call& call, std::string& error)
{
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (!call)
        error = std::string(name) + " is missing from SDL";
    return call != nullptr;
}

// The libraries stay loaded for the life of the process: SDL may still be called as threads end.
void Load(Loading& loading)
{
    void* sdl = ::dlopen(kSdl, RTLD_NOW | RTLD_LOCAL);
    void* mixer = sdl ? ::dlopen(kMixer, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!mixer) {
        const char* why = ::dlerror();
        loading.error = why ? why : "SDL could not be loaded";
        return;
    }
    SdlCalls& c = loading.calls;
    std::string& e = loading.error;
    const bool found = Find(sdl, "SDL_SetHint", c.SetHint, e) &&
                       Find(sdl, "SDL_SetHintWithPriority", c.SetHintWithPriority, e) &&
                       Find(sdl, "SDL_ResetHint", c.ResetHint, e) && Find(sdl, "SDL_InitSubSystem", c.InitSubSystem, e) &&
                       Find(sdl, "SDL_QuitSubSystem", c.QuitSubSystem, e) && Find(sdl, "SDL_GetError", c.GetError, e) &&
                       Find(sdl, "SDL_RWFromConstMem", c.RWFromConstMem, e) && Find(sdl, "SDL_TLSCleanup", c.TLSCleanup, e) &&
                       Find(mixer, "Mix_OpenAudio", c.OpenAudio, e) && Find(mixer, "Mix_CloseAudio", c.CloseAudio, e) &&
                       Find(mixer, "Mix_AllocateChannels", c.AllocateChannels, e) &&
                       Find(mixer, "Mix_LoadWAV_RW", c.LoadWAV_RW, e) && Find(mixer, "Mix_FreeChunk", c.FreeChunk, e) &&
                       Find(mixer, "Mix_PlayChannel", c.PlayChannel, e) && Find(mixer, "Mix_HaltChannel", c.HaltChannel, e) &&
                       Find(mixer, "Mix_Playing", c.Playing, e) && Find(mixer, "Mix_GetChunk", c.GetChunk, e);
    if (found)
        loading.loaded.store(&c, std::memory_order_release);
}

} // namespace

const SdlCalls* LoadSdl(std::string& error)
{
    Loading& loading = TheLoading();
    std::call_once(loading.once, Load, std::ref(loading));
    const SdlCalls* calls = LoadedSdl();
    if (!calls)
        error = loading.error;
    return calls;
}

const SdlCalls* LoadedSdl()
{
    return TheLoading().loaded.load(std::memory_order_acquire);
}

} // namespace Platform
