#pragma once

#include <cstdint>

namespace Tamsel {

// An object that its owner advances from a loop with the milliseconds since the previous advance.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual bool OnUpdate(std::int32_t elapsedMs) = 0;
};

} // namespace Tamsel
