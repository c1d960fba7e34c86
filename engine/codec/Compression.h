#pragma once

#include <cstddef>

namespace Tamsel {

// Data compression. Each returns true on success, with the destination length set to the bytes
// produced; on failure it writes the cause to the default log at Error and returns false (the
// destination's content is then undefined). Lengths go in as the room available.

// zlib's compress at the default level.
bool Zlib_Compress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                   std::size_t sourceLength);
// zlib's uncompress.
bool Zlib_Uncompress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                     std::size_t sourceLength);

// LZMA, single-threaded. properties receives the encoded properties (5 bytes); propertiesSize
// goes in as its room. level 0 to 9; dictionarySize, lc, lp, pb and fb as the LZMA SDK defines
// them (0 or -1 select its defaults).
bool Lzma_Compress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                   std::size_t sourceLength, unsigned char* properties, std::size_t& propertiesSize, int level,
                   unsigned dictionarySize, int lc, int lp, int pb, int fb);
// sourceLength comes back as the bytes consumed.
bool Lzma_Uncompress(unsigned char* destination, std::size_t& destinationLength, const unsigned char* source,
                     std::size_t& sourceLength, const unsigned char* properties, std::size_t propertiesSize);

} // namespace Tamsel
