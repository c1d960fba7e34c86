#pragma once

#include <cstdint>

namespace Ravelin {

// One place to drop troops on the attack grid. The six bytes travel as they stand, in this order,
// in the drop-scheme request and reply, so the layout is fixed.
struct SDropPoint {
    std::int8_t x = 0;        // grid point
    std::int8_t y = 0;
    std::int8_t dx = 0;       // inward direction, -1, 0 or 1
    std::int8_t dy = 0;
    // How many steps along (dx, dy) the point may move toward the village and still lie in the
    // deploy area, short of the red line: 0 to 15. The attack measures it on the battlefield before
    // its first drop; the server's points bring theirs.
    std::int8_t inwardSteps = 0;
    std::int8_t key = 0;      // the deploy-point group (0 to 7) the point belongs to

    bool operator==(const SDropPoint&) const = default;
};

} // namespace Ravelin
