// The main a fuzz target is linked with outside the libFuzzer build: it runs the target over every
// file it is given (folders are read file by file, in name order), then over a fixed number of
// variations of those inputs drawn from a fixed seed, so that the same run finds the same faults.
// CTest runs it in the sanitizer build, where a sanitizer report or a failed property ends the
// process with the input that did it saved beside it.
//
//   fuzz_<target> [--variations N] <file or folder>...

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present only when the program runs under a sanitizer.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxVariationSize = 64 * 1024;

// The input being run, for the report of a crash: set before every run, read only after a fault.
const Bytes* g_current = nullptr;
char g_currentLabel[512];
char g_savePath[4096];

// Signal-safe: a crash may come from anywhere inside the target.
void SaveCurrentInput()
{
    static volatile sig_atomic_t saved = 0;
    if (saved || !g_current)
        return;
    saved = 1;
    const int fd = ::open(g_savePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, g_current->data(), g_current->size());
        ::close(fd);
    }
    const char* parts[] = {"fuzz replay: the failing input (", g_currentLabel, ") is saved in ", g_savePath, "\n"};
    for (const char* part : parts)
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, part, std::strlen(part));
}

void OnFatalSignal(int signal)
{
    SaveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// xorshift64*: the same variations on every machine.
class Variations {
public:
    explicit Variations(std::uint64_t seed) : m_state(seed) {}

    Bytes Vary(const Bytes& base, const std::vector<Bytes>& all)
    {
        Bytes bytes = base;
        for (std::uint64_t edits = 1 + Below(4); edits > 0; --edits)
            Edit(bytes, all[Below(all.size())]);
        if (bytes.size() > kMaxVariationSize)
            bytes.resize(kMaxVariationSize);
        return bytes;
    }

private:
    std::uint64_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1DULL;
    }
    std::uint64_t Below(std::uint64_t bound) { return bound ? Next() % bound : 0; }

    void Edit(Bytes& bytes, const Bytes& other)
    {
        static constexpr std::uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
        const std::size_t at = Below(bytes.size() + 1);
        switch (Below(6)) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[Below(bytes.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
            break;
        case 1: // a boundary value in one byte
            if (!bytes.empty())
                bytes[Below(bytes.size())] = kInteresting[Below(std::size(kInteresting))];
            break;
        case 2: // cut the end off
            bytes.resize(at);
            break;
        case 3: { // drop a run of bytes
            const std::size_t count = std::min<std::size_t>(Below(16) + 1, bytes.size() - at);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            break;
        }
        case 4: // insert random bytes
            for (std::uint64_t count = Below(8) + 1; count > 0; --count)
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(Next()));
            break;
        default: { // splice in a piece of another input
            if (other.empty())
                break;
            const std::size_t from = Below(other.size());
            const std::size_t count = std::min<std::size_t>(Below(64) + 1, other.size() - from);
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + count));
            break;
        }
        }
    }

    std::uint64_t m_state;
};

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const Bytes& input, const std::string& label)
{
    g_current = &input;
    std::snprintf(g_currentLabel, sizeof g_currentLabel, "%s", label.c_str());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

int Usage()
{
    std::fprintf(stderr, "usage: fuzz_<target> [--variations N] <file or folder>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t variationCount = 0;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--variations" && i + 1 < argc) {
            variationCount = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(argument)) {
            files.push_back(argument);
        } else {
            std::fprintf(stderr, "fuzz replay: no such file or folder: %s\n", argument.c_str());
            return Usage();
        }
    }
    if (files.empty())
        return Usage();
    std::sort(files.begin(), files.end());

    const std::string name = std::filesystem::path(argv[0]).filename().string();
    std::snprintf(g_savePath, sizeof g_savePath, "%s/crash-%s",
                  std::filesystem::current_path().string().c_str(), name.c_str());
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(SaveCurrentInput);
    // A sanitizer's own handlers stay: their reports say more, and they call the death callback.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(signal, OnFatalSignal);
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Bytes> inputs;
    for (const auto& file : files) {
        inputs.push_back(ReadFile(file));
        Run(inputs.back(), file.string());
    }
    Variations variations(0x51C0FFEEULL);
    for (std::size_t i = 0; i < variationCount; ++i) {
        const std::size_t base = i % inputs.size();
        const Bytes input = variations.Vary(inputs[base], inputs);
        Run(input, "variation " + std::to_string(i) + " of " + files[base].string());
    }
    std::printf("%s: %zu inputs and %zu variations ran clean\n", name.c_str(), inputs.size(), variationCount);
    return 0;
}
