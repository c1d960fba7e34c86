#include "platform/skin/Skin.h"

#include "engine/text/StringUtil.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace Platform {

namespace {

std::mutex g_skinMutex;
Tamsel::WString g_attachedSkin;

} // namespace

int SkinH_AttachEx(const Tamsel::WString& skinFile, const Tamsel::WString&)
{
    Tamsel::String narrow;
    Tamsel::StringUtil::WideToAnsi(skinFile, narrow);
    std::error_code error;
    if (narrow.empty() || !std::filesystem::is_regular_file(std::string(narrow.begin(), narrow.end()), error))
        return 0;
    std::lock_guard lock(g_skinMutex);
    g_attachedSkin = skinFile;
    return 1;
}

int SkinH_Detach()
{
    std::lock_guard lock(g_skinMutex);
    g_attachedSkin.clear();
    return 1;
}

Tamsel::WString SkinH_Attached()
{
    std::lock_guard lock(g_skinMutex);
    return g_attachedSkin;
}

} // namespace Platform
