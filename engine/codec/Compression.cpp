#include "engine/codec/Compression.h"

#include "engine/log/Logging.h"

#include <zlib.h>

#include <cstdlib>
#include <limits>

#include "LzmaDec.h"
#include "LzmaEnc.h"

namespace Tamsel {

namespace {

void LogFailure(std::string_view function, std::string_view cause)
{
    LogToDefault(LOG_LEVEL_ERROR, __FILE__, __LINE__, function, cause);
}

const char* ZlibFailure(int result)
{
    switch (result) {
    case Z_MEM_ERROR: return "not enough memory";
    case Z_BUF_ERROR: return "not enough room in the output buffer";
    case Z_DATA_ERROR: return "the input data was corrupted or incomplete";
    default: return nullptr;
    }
}

// zlib counts in uLong; anything beyond it cannot be passed whole.
bool FitsZlib(std::size_t length)
{
    return length <= std::numeric_limits<uLong>::max();
}

bool ReportZlib(std::string_view function, int result, uLongf produced, std::size_t& destinationLength)
{
    if (result == Z_OK) {
        destinationLength = produced;
        return true;
    }
    if (const char* cause = ZlibFailure(result))
        LogFailure(function, cause);
    return false;
}

void* LzmaAlloc(void*, size_t size)
{
    return std::malloc(size);
}

void LzmaFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc g_lzmaAllocator = {LzmaAlloc, LzmaFree};

const char* LzmaCompressFailure(SRes result)
{
    switch (result) {
    case SZ_ERROR_MEM: return "memory allocate fails";
    case SZ_ERROR_PARAM: return "wrong param";
    case SZ_ERROR_OUTPUT_EOF: return "buffer too small";
    case SZ_ERROR_THREAD: return "thread fails";
    default: return nullptr;
    }
}

const char* LzmaUncompressFailure(SRes result)
{
    switch (result) {
    case SZ_ERROR_DATA: return "error data";
    case SZ_ERROR_MEM: return "memory allocate fails";
    case SZ_ERROR_UNSUPPORTED: return "unsupported";
    case SZ_ERROR_INPUT_EOF: return "buffer too small";
    case SZ_ERROR_OUTPUT_EOF: return "buffer too small";
    default: return nullptr;
    }
}

bool ReportLzma(std::string_view function, SRes result, const char* (*failure)(SRes))
{
    if (result == SZ_OK)
        return true;
    if (const char* cause = failure(result))
        LogFailure(function, cause);
    return false;
}

} // namespace

bool Zlib_Compress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                   std::size_t sourceLength)
{
    if (!FitsZlib(destinationLength) || !FitsZlib(sourceLength))
        return ReportZlib("Tamsel::Zlib_Compress", Z_BUF_ERROR, 0, destinationLength);
    uLongf produced = static_cast<uLongf>(destinationLength);
    const int result = compress(destination, &produced, source, static_cast<uLong>(sourceLength));
    return ReportZlib("Tamsel::Zlib_Compress", result, produced, destinationLength);
}

bool Zlib_Uncompress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                     std::size_t sourceLength)
{
    if (!FitsZlib(destinationLength) || !FitsZlib(sourceLength))
        return ReportZlib("Tamsel::Zlib_Uncompress", Z_BUF_ERROR, 0, destinationLength);
    uLongf produced = static_cast<uLongf>(destinationLength);
    const int result = uncompress(destination, &produced, source, static_cast<uLong>(sourceLength));
    return ReportZlib("Tamsel::Zlib_Uncompress", result, produced, destinationLength);
}

bool Lzma_Compress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                   std::size_t sourceLength, unsigned char* properties, std::size_t& propertiesSize, int level,
                   unsigned dictionarySize, int lc, int lp, int pb, int fb)
{
    CLzmaEncProps settings;
    LzmaEncProps_Init(&settings);
    settings.level = level;
    settings.dictSize = dictionarySize;
    settings.lc = lc;
    settings.lp = lp;
    settings.pb = pb;
    settings.fb = fb;
    settings.numThreads = 1;
    SizeT produced = destinationLength;
    SizeT propertiesProduced = propertiesSize;
    const SRes result = LzmaEncode(destination, &produced, source, sourceLength, &settings, properties,
                                   &propertiesProduced, 0, nullptr, &g_lzmaAllocator, &g_lzmaAllocator);
    destinationLength = produced;
    propertiesSize = propertiesProduced;
    return ReportLzma("Tamsel::Lzma_Compress", result, LzmaCompressFailure);
}

bool Lzma_Uncompress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                     std::size_t& sourceLength, const unsigned char* properties, std::size_t propertiesSize)
{
    if (propertiesSize > std::numeric_limits<unsigned>::max())
        return ReportLzma("Tamsel::Lzma_Uncompress", SZ_ERROR_UNSUPPORTED, LzmaUncompressFailure);
    SizeT produced = destinationLength;
    SizeT consumed = sourceLength;
    ELzmaStatus status;
    SRes result = LzmaDecode(destination, &produced, source, &consumed, properties,
                             static_cast<unsigned>(propertiesSize), LZMA_FINISH_ANY, &status, &g_lzmaAllocator);
    // The decoder stops when the destination is full; a stream that has not ended there did not fit.
    if (result == SZ_OK && status == LZMA_STATUS_NOT_FINISHED)
        result = SZ_ERROR_OUTPUT_EOF;
    destinationLength = produced;
    sourceLength = consumed;
    return ReportLzma("Tamsel::Lzma_Uncompress", result, LzmaUncompressFailure);
}

} // namespace Tamsel
