// pkgtool: the command-line front of the engine's package code.
#include "engine/core/Exception.h"
#include "engine/io/Path.h"
#include "engine/io/PkgFile.h"

#include <cstdio>
#include <cstring>
#include <exception>

using namespace Tamsel;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

void PrintUsage()
{
    std::fputs("usage:\n"
               "  pkgtool pack <folder> <package> [--exclude-dir <subfolder>]... [--exclude <pattern>]...\n"
               "      packs every file below <folder> into <package> (replacing it); --exclude-dir skips a\n"
               "      subfolder of <folder>, --exclude skips file names that match a pattern (*, ?, [set])\n"
               "  pkgtool list <package>\n"
               "      prints the size and path of every entry, one per line\n"
               "  pkgtool extract <package> <folder>\n"
               "      writes every entry below <folder>\n",
               stderr);
}

int Fail(const char* what, const String& subject)
{
    std::fprintf(stderr, "pkgtool: %s: %s\n", what, subject.c_str());
    return kFailure;
}

String AsFolder(const char* text)
{
    String folder = Path::NormalizeSeparators(text, '/');
    if (folder.empty() || folder.back() != '/')
        folder += "/";
    return folder;
}

int PackFolder(int argc, char** argv)
{
    if (argc < 4)
        return PrintUsage(), kUsage;
    const String source = AsFolder(argv[2]);
    const String output = argv[3];
    StringVector excludedDirs;
    StringVector excludedPatterns;
    for (int i = 4; i < argc; i += 2) {
        if (i + 1 >= argc)
            return PrintUsage(), kUsage;
        if (std::strcmp(argv[i], "--exclude-dir") == 0)
            excludedDirs.push_back(AsFolder(argv[i + 1]));
        else if (std::strcmp(argv[i], "--exclude") == 0)
            excludedPatterns.push_back(argv[i + 1]);
        else
            return PrintUsage(), kUsage;
    }
    if (!PkgFile::Pack(source, output, excludedDirs, excludedPatterns))
        return Fail("no files to pack, or the package cannot be created", source + " -> " + output);
    std::printf("packed %s into %s\n", source.c_str(), output.c_str());
    return kSuccess;
}

bool LoadPackage(PkgFile& package, const String& path)
{
    if (package.Load(path))
        return true;
    Fail("cannot open the package", path);
    return false;
}

int ListPackage(int argc, char** argv)
{
    if (argc != 3)
        return PrintUsage(), kUsage;
    PkgFile package;
    if (!LoadPackage(package, argv[2]))
        return kFailure;
    for (const auto& [path, entry] : package.GetEntries())
        std::printf("%u\t%s\n", entry.size, path.c_str());
    return kSuccess;
}

int ExtractPackage(int argc, char** argv)
{
    if (argc != 4)
        return PrintUsage(), kUsage;
    PkgFile package;
    if (!LoadPackage(package, argv[2]))
        return kFailure;
    const String destination = AsFolder(argv[3]);
    if (package.Extract(destination) != 0)
        return Fail("some entries could not be extracted", destination);
    return kSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage();
        return kUsage;
    }
    try {
        if (std::strcmp(argv[1], "pack") == 0)
            return PackFolder(argc, argv);
        if (std::strcmp(argv[1], "list") == 0)
            return ListPackage(argc, argv);
        if (std::strcmp(argv[1], "extract") == 0)
            return ExtractPackage(argc, argv);
    } catch (const Poco::Exception& error) {
        return Fail("error", error.message().c_str());
    } catch (const std::exception& error) {
        return Fail("error", error.what());
    }
    PrintUsage();
    return kUsage;
}
