#include "tests/assistant/settings/FileStepRecording.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <regex>
#include <unistd.h>

namespace {

std::mutex g_mutex;
bool g_recording = false;
std::filesystem::path g_folder;
std::vector<std::string> g_steps;

std::string Shown(const std::filesystem::path& name)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(name), ignored);
    std::filesystem::path relative = absolute.lexically_relative(g_folder);
    const std::string shown = relative.empty() || relative.string().starts_with("..") ? absolute.string() : relative.string();
    static const std::regex temporaryNumber(R"(\.tmp[0-9]+$)");
    return std::regex_replace(shown, temporaryNumber, ".tmp");
}

void Record(const std::string& step, const std::filesystem::path& name, const std::filesystem::path& to = {})
{
    std::lock_guard lock(g_mutex);
    if (!g_recording)
        return;
    g_steps.push_back(step + ' ' + Shown(name) + (to.empty() ? "" : ' ' + Shown(to)));
}

std::filesystem::path NameOf(int fd)
{
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
}

template <typename Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    static auto* const next = Next<int(int)>("fsync");
    const int result = next(fd);
    if (result == 0)
        Record("fsync", NameOf(fd));
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static auto* const next = Next<int(const char*, const char*)>("rename");
    const int result = next(from, to);
    if (result == 0)
        Record("rename", from, to);
    return result;
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static auto* const next = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        Record("rename", from, to);
    return result;
}

FileStepRecording::FileStepRecording(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = std::filesystem::canonical(folder);
    g_steps.clear();
    g_recording = true;
}

FileStepRecording::~FileStepRecording()
{
    std::lock_guard lock(g_mutex);
    g_recording = false;
}

std::vector<std::string> FileStepRecording::Steps() const
{
    std::lock_guard lock(g_mutex);
    return g_steps;
}
