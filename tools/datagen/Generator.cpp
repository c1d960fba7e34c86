#include "tools/datagen/Generator.h"

#include <algorithm>

namespace Datagen {

namespace {

std::vector<Generator>& Registry()
{
    static std::vector<Generator> generators;
    return generators;
}

} // namespace

const std::vector<Generator>& Generators()
{
    return Registry();
}

Registration::Registration(std::string name, std::string description, GenerateFunction generate)
{
    auto& generators = Registry();
    generators.push_back({std::move(name), std::move(description), generate});
    std::sort(generators.begin(), generators.end(),
              [](const Generator& a, const Generator& b) { return a.name < b.name; });
}

} // namespace Datagen
