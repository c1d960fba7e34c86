#include "platform/sound/SoundLibrary.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <dlfcn.h>

using namespace Platform;

namespace {

// A short mono 16-bit PCM WAV file.
std::string ShortWav()
{
    const std::uint32_t samples = 800;
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(8000, 4);  // rate
    put(16000, 4); // bytes per second
    put(2, 2);     // block
    put(16, 2);    // bits
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put((i % 16) < 8 ? 8000 : static_cast<std::uint32_t>(-8000), 2);
    return bytes;
}

class SoundLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { BASS_Free(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TempFolder folder;
};

TEST_F(SoundLibraryTest, StreamsLoadPlayAndFreeWithoutAnAudioDevice)
{
    const std::string wav = Write("alert.wav", ShortWav());
    EXPECT_EQ(BASS_StreamCreateFile(false, wav.c_str(), 0, 0, 0), 0u) << "not started yet";

    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << "started already";

    const HSTREAM stream = BASS_StreamCreateFile(false, wav.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(BASS_ChannelPlay(stream, false));
    EXPECT_TRUE(BASS_ChannelPlay(stream, false)) << "playing on";
    EXPECT_TRUE(BASS_ChannelPlay(stream, true));

    const std::string bytes = ShortWav();
    const HSTREAM fromMemory = BASS_StreamCreateFile(true, bytes.data(), 0, bytes.size(), 0);
    EXPECT_NE(fromMemory, 0u);
    EXPECT_NE(fromMemory, stream);

    EXPECT_EQ(BASS_StreamCreateFile(false, Write("noise.wav", "not a sound at all").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(false, (folder / "missing.wav").c_str(), 0, 0, 0), 0u);

    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_FALSE(BASS_StreamFree(stream));
    EXPECT_FALSE(BASS_ChannelPlay(stream, false));
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_ChannelPlay(fromMemory, false)) << "freed with the library";
}

TEST_F(SoundLibraryTest, AMissingDefaultOutputIsOneLogLineAndSoundsStillLoad)
{
    Tamsel::ScopedLogCapture capture;
    bool started = false;
    {
        const ScopedEnvironment noDriver("SDL_AUDIODRIVER", "no-such-driver");
        started = BASS_Init(-1, 44100, 0, nullptr, nullptr);
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("No audio device"));
    EXPECT_NE(BASS_StreamCreateFile(false, Write("alert.wav", ShortWav()).c_str(), 0, 0, 0), 0u);
}

// The sound card library reports a device it cannot open on standard error unless told otherwise;
// the player's terminal stays quiet and the report reaches the log.
TEST_F(SoundLibraryTest, TheSoundCardLibrarysComplaintsGoToTheLogNotTheTerminal)
{
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
        ::dlclose(alsa);
    else
        GTEST_SKIP() << "no sound card library here";
    Tamsel::ScopedLogCapture capture;
    const ScopedEnvironment alsaDriver("SDL_AUDIODRIVER", "alsa");
    const ScopedEnvironment noSuchDevice("AUDIODEV", "quillfern_no_such_pcm");
    ::testing::internal::CaptureStderr();
    const bool started = BASS_Init(-1, 44100, 0, nullptr, nullptr);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
    EXPECT_TRUE(capture.Contains("quillfern_no_such_pcm"));
    EXPECT_TRUE(capture.Contains("No audio device"));
}

// SDL's count of the blocks it allocated and has not freed. SDL is loaded by then: the library
// loads it when it first starts.
int SdlAllocations()
{
    void* const sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!sdl)
        return -1;
    const auto count = reinterpret_cast<int (*)()>(::dlsym(sdl, "SDL_GetNumAllocations"));
    const int allocations = count ? count() : -1;
    ::dlclose(sdl);
    return allocations;
}

// The audio layer keeps data for each thread that calls it (the text of its last error). A thread
// that started the library and ended leaves none of it behind.
TEST_F(SoundLibraryTest, AThreadThatStartedTheLibraryLeavesNothingBehindWhenItEnds)
{
    // Without a driver, SDL sets its error text on the starting thread.
    const ScopedEnvironment noDriver("SDL_AUDIODRIVER", "no-such-driver");
    // A first start and stop here makes what SDL keeps for the process and for this thread.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Free());
    const int before = SdlAllocations();
    ASSERT_GE(before, 0);

    bool started = false;
    std::thread starter([&started] { started = BASS_Init(-1, 44100, 0, nullptr, nullptr); });
    starter.join();
    ASSERT_TRUE(started);
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(SdlAllocations(), before);
}

} // namespace

// Whoever ends the program with SIGINT or SIGTERM (a terminal, a service manager, a logout) ends it
// at once, sound started or not.
TEST(SoundLibraryDeathTest, SigtermAndSigintStillEndTheProgramOnceSoundStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                BASS_Init(0, 44100, 0, nullptr, nullptr);
                std::raise(signal);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
    }
}
