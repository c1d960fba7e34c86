#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Datagen {

// One generator writes one group of files below the data root (digit samples, window images,
// screens ...). Each registers itself from its own source file with a static Registration, so
// adding a group never touches the others. Output must depend on nothing but the code: no clock,
// no unseeded randomness, no system fonts.
using GenerateFunction = void (*)(const std::filesystem::path& dataRoot);

struct Generator {
    std::string name;
    std::string description;
    GenerateFunction generate;
};

const std::vector<Generator>& Generators();

struct Registration {
    Registration(std::string name, std::string description, GenerateFunction generate);
};

} // namespace Datagen
