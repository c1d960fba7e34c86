#include "platform/sound/SoundLibrary.h"

#include "engine/log/Logging.h"
#include "platform/sound/AlsaMessages.h"
#include "platform/sound/SdlCalls.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {
namespace {

constexpr int kDefaultFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kChannels = 2;
constexpr int kMixingChannels = 16;
constexpr const char* kSilentDriver = "dummy";

struct Stream {
    Mix_Chunk* chunk = nullptr;
    int channel = -1; // the channel it was last started on
};

struct Library {
    std::mutex mutex;
    bool started = false;
    HSTREAM lastHandle = 0;
    std::map<HSTREAM, Stream> streams;
};

// SDL keeps data for each thread that calls it (the text of its last error) and frees it, for a
// thread it did not start, only when told that the thread is done. Every call comes through
// TheLibrary(), so each calling thread tells it as the thread ends.
struct SdlThreadData {
    ~SdlThreadData()
    {
        if (const SdlCalls* sdl = LoadedSdl())
            sdl->TLSCleanup();
    }
};

Library& TheLibrary()
{
    thread_local SdlThreadData threadData;
    static Library library;
    return library;
}

// SDL's calls once the library has started (they were loaded to start it).
const SdlCalls& Sdl()
{
    return *LoadedSdl();
}

bool OpenOutput(int frequency)
{
    // SDL would otherwise take SIGINT and SIGTERM for a quit event that nobody here reads, and the
    // program would no longer end on them.
    const SdlCalls& sdl = Sdl();
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (sdl.OpenAudio(frequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) == 0)
        return true;
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

std::vector<unsigned char> ReadPart(const char* path, std::uint64_t offset, std::uint64_t length, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in) && static_cast<bool>(in.seekg(static_cast<std::streamoff>(offset)));
    if (!ok)
        return {};
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (length != 0 && length < bytes.size())
        bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

bool IsPlaying(const Stream& stream)
{
    return stream.channel >= 0 && Sdl().Playing(stream.channel) != 0 && Sdl().GetChunk(stream.channel) == stream.chunk;
}

void FreeStream(Stream& stream)
{
    if (IsPlaying(stream))
        Sdl().HaltChannel(stream.channel);
    Sdl().FreeChunk(stream.chunk);
}

} // namespace

bool BASS_Init(std::int32_t device, std::uint32_t frequency, std::uint32_t, HWND, const void*)
{
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    if (library.started)
        return false;
    std::string missing;
    const SdlCalls* sdl = LoadSdl(missing);
    if (!sdl) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Sound can not start: " << missing);
        return false;
    }
    const int rate = frequency != 0 ? static_cast<int>(frequency) : kDefaultFrequency;
    SendAlsaMessagesToTheLog();
    sdl->ResetHint(SDL_HINT_AUDIODRIVER);
    if (device == 0 || !OpenOutput(rate)) {
        if (device != 0) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "No audio device (" << sdl->GetError() << "), sounds are skipped.");
        }
        sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, kSilentDriver, SDL_HINT_OVERRIDE);
        if (!OpenOutput(rate)) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Sound can not start: " << sdl->GetError());
            return false;
        }
    }
    sdl->AllocateChannels(kMixingChannels);
    library.started = true;
    return true;
}

bool BASS_Free()
{
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    if (!library.started)
        return false;
    for (auto& entry : library.streams)
        FreeStream(entry.second);
    library.streams.clear();
    Sdl().CloseAudio();
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    library.started = false;
    return true;
}

HSTREAM BASS_StreamCreateFile(bool memory, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t)
{
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    if (!library.started || !file)
        return 0;
    std::vector<unsigned char> bytes;
    if (memory) {
        const auto* start = static_cast<const unsigned char*>(file) + offset;
        bytes.assign(start, start + length);
    } else {
        bool read = false;
        bytes = ReadPart(static_cast<const char*>(file), offset, length, read);
        if (!read)
            return 0;
    }
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return 0;
    Mix_Chunk* chunk = Sdl().LoadWAV_RW(Sdl().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk)
        return 0;
    do {
        ++library.lastHandle;
    } while (library.lastHandle == 0 || library.streams.count(library.lastHandle) != 0);
    library.streams[library.lastHandle].chunk = chunk;
    return library.lastHandle;
}

bool BASS_ChannelPlay(std::uint32_t handle, bool restart)
{
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    const auto found = library.streams.find(handle);
    if (found == library.streams.end())
        return false;
    Stream& stream = found->second;
    if (IsPlaying(stream)) {
        if (!restart)
            return true;
        Sdl().HaltChannel(stream.channel);
    }
    stream.channel = Sdl().PlayChannel(-1, stream.chunk, 0);
    return stream.channel >= 0;
}

bool BASS_StreamFree(HSTREAM handle)
{
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    const auto found = library.streams.find(handle);
    if (found == library.streams.end())
        return false;
    FreeStream(found->second);
    library.streams.erase(found);
    return true;
}

} // namespace Platform
