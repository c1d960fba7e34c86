#include "assistant/recognition/ImageFormat.h"

#include <cstring>
#include <string_view>

bool IsSupportedImageFormat(const void* bytes, std::size_t byteCount)
{
    static constexpr std::string_view kSignatures[] = {
        std::string_view("\x89PNG\r\n\x1A\n", 8),
        std::string_view("\xFF\xD8\xFF", 3),
        std::string_view("BM", 2),
    };
    if (!bytes)
        return false;
    for (const std::string_view signature : kSignatures)
        if (byteCount >= signature.size() && std::memcmp(bytes, signature.data(), signature.size()) == 0)
            return true;
    return false;
}
