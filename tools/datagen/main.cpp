#include "tools/datagen/Generator.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: datagen <data-folder> [group ...]\n"
                 "       datagen --list\n"
                 "Writes the generated files of every group (or of the groups named) below "
                 "<data-folder>.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string first = argv[1];
    if (first == "--list") {
        for (const auto& g : Datagen::Generators())
            std::printf("%-20s %s\n", g.name.c_str(), g.description.c_str());
        return 0;
    }
    if (first.empty() || first[0] == '-')
        return Usage();

    std::set<std::string> wanted(argv + 2, argv + argc);
    for (const auto& name : wanted) {
        bool known = false;
        for (const auto& g : Datagen::Generators())
            known = known || g.name == name;
        if (!known) {
            std::fprintf(stderr, "datagen: unknown group \"%s\" (see datagen --list)\n", name.c_str());
            return 2;
        }
    }

    const std::filesystem::path root = first;
    for (const auto& g : Datagen::Generators()) {
        if (!wanted.empty() && !wanted.count(g.name))
            continue;
        std::printf("datagen: %s\n", g.name.c_str());
        try {
            g.generate(root);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "datagen: %s failed: %s\n", g.name.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
