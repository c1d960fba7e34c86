#include "engine/crash/CrashModules.h"

#include "engine/crash/FixedText.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace Tamsel::Crash {

namespace {

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct SMapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    const char* path = "";
};

const char* ParseHex(const char* text, std::uintptr_t& value)
{
    value = 0;
    for (;; ++text) {
        const char c = *text;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else
            return text;
    }
}

const char* SkipField(const char* text)
{
    while (*text && *text != ' ')
        ++text;
    while (*text == ' ')
        ++text;
    return text;
}

bool ParseMapping(const char* line, SMapping& mapping)
{
    line = ParseHex(line, mapping.start);
    if (*line != '-')
        return false;
    line = ParseHex(line + 1, mapping.end);
    line = SkipField(line);                         // at the permissions
    line = SkipField(line);                         // at the offset
    ParseHex(line, mapping.offset);
    line = SkipField(SkipField(SkipField(line)));   // past offset, device and inode
    mapping.path = line;
    return true;
}

// Calls the visitor with every line of /proc/self/maps until it answers true.
template <class Visitor>
void ForEachMapping(Visitor&& visit)
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    static char chunk[4096];
    static char line[PATH_MAX + 256];
    std::size_t lineLength = 0;
    bool done = false;
    while (!done) {
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !done; ++i) {
            if (chunk[i] != '\n') {
                if (lineLength + 1 < sizeof(line))
                    line[lineLength++] = chunk[i];
                continue;
            }
            line[lineLength] = '\0';
            lineLength = 0;
            SMapping mapping;
            if (ParseMapping(line, mapping))
                done = visit(mapping);
        }
    }
    ::close(fd);
}

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The best function symbol found so far: one whose range holds the address wins over the
// nearest sizeless symbol below it.
struct SSymbolMatch {
    bool found = false;
    bool covers = false;
    std::uint64_t value = 0;
    std::uint32_t nameOffset = 0;
};

void ConsiderSymbol(const ElfW(Sym)& symbol, std::uint64_t target, SSymbolMatch& best)
{
    const unsigned type = ELF64_ST_TYPE(symbol.st_info);
    if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF || symbol.st_value > target)
        return;
    const bool covers = symbol.st_size != 0 && target - symbol.st_value < symbol.st_size;
    if (!covers && (symbol.st_size != 0 || best.covers))
        return;
    if (covers || !best.found || symbol.st_value > best.value) {
        best.found = true;
        best.covers = covers;
        best.value = symbol.st_value;
        best.nameOffset = symbol.st_name;
    }
}

// Walks one symbol table section in chunks; false when the file cannot be read.
bool SearchSymbolTable(int fd, const ElfW(Shdr)& table, std::uint64_t target, SSymbolMatch& best)
{
    static ElfW(Sym) symbols[512];
    if (table.sh_entsize != sizeof(ElfW(Sym)))
        return false;
    const std::uint64_t count = table.sh_size / sizeof(ElfW(Sym));
    for (std::uint64_t first = 0; first < count; first += 512) {
        const std::uint64_t inChunk = count - first < 512 ? count - first : 512;
        if (!ReadAt(fd, symbols, inChunk * sizeof(ElfW(Sym)), table.sh_offset + first * sizeof(ElfW(Sym))))
            return false;
        for (std::uint64_t i = 0; i < inChunk; ++i) {
            ConsiderSymbol(symbols[i], target, best);
            if (best.covers)
                return true;
        }
    }
    return true;
}

bool FindInFile(int fd, const SModuleOfAddress& module, std::uintptr_t address, char* name, std::size_t capacity,
                std::uintptr_t& displacement)
{
    ElfW(Ehdr) header;
    if (!ReadAt(fd, &header, sizeof(header), 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shnum == 0)
        return false;
    // Symbols of a position-dependent executable hold run-time addresses; all others are relative
    // to where the module was loaded.
    const std::uint64_t target = header.e_type == ET_EXEC ? address : address - module.base;

    ElfW(Shdr) symbolTable{};
    bool haveTable = false;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section;
        if (!ReadAt(fd, &section, sizeof(section), header.e_shoff + i * sizeof(ElfW(Shdr))))
            return false;
        if (section.sh_type == SHT_SYMTAB || (section.sh_type == SHT_DYNSYM && !haveTable)) {
            symbolTable = section;
            haveTable = true;
        }
    }
    ElfW(Shdr) strings;
    if (!haveTable || symbolTable.sh_link >= header.e_shnum ||
        !ReadAt(fd, &strings, sizeof(strings), header.e_shoff + symbolTable.sh_link * sizeof(ElfW(Shdr))))
        return false;

    SSymbolMatch best;
    if (!SearchSymbolTable(fd, symbolTable, target, best) || !best.found || best.nameOffset >= strings.sh_size)
        return false;
    std::uint64_t length = strings.sh_size - best.nameOffset;
    if (length > capacity - 1)
        length = capacity - 1;
    if (!ReadAt(fd, name, length, strings.sh_offset + best.nameOffset))
        return false;
    name[length] = '\0';
    displacement = static_cast<std::uintptr_t>(target - best.value);
    return name[0] != '\0';
}

} // namespace

bool FindModuleOfAddress(std::uintptr_t address, SModuleOfAddress& module)
{
    // The mapping at offset 0 comes first among a module's mappings; remember it for the base.
    static char lastPath[PATH_MAX];
    std::uintptr_t lastBase = 0;
    lastPath[0] = '\0';
    bool found = false;
    ForEachMapping([&](const SMapping& mapping) {
        if (mapping.offset == 0) {
            CopyText(lastPath, sizeof(lastPath), mapping.path);
            lastBase = mapping.start;
        }
        if (address < mapping.start || address >= mapping.end)
            return false;
        if (mapping.path[0] == '/') {
            CopyText(module.path, sizeof(module.path), mapping.path);
            module.base = std::strcmp(lastPath, mapping.path) == 0 ? lastBase : mapping.start - mapping.offset;
            found = true;
        }
        return true;
    });
    return found;
}

bool FindFunctionSymbol(const SModuleOfAddress& module, std::uintptr_t address, char* name, std::size_t capacity,
                        std::uintptr_t& displacement)
{
    if (capacity < 2 || module.path[0] != '/')
        return false;
    const int fd = ::open(module.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool found = FindInFile(fd, module, address, name, capacity, displacement);
    ::close(fd);
    return found;
}

} // namespace Tamsel::Crash
