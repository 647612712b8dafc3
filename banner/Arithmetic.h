// Coordinates inside the banner are worked out in 64 bits and brought back to the
// platform's 32-bit range only at the call that takes them. A thickness, offset or
// font height anywhere in the int range (a host may write any of them) then
// saturates at the edge of the range instead of wrapping round to the other side.
#pragma once

#include <cstdint>
#include <limits>

namespace pn::banner {

inline int Saturate(int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// True when exactly one of the four docking edges is set in the low four bits.
inline bool IsSingleEdge(unsigned position) {
    unsigned edges = position & 0x0Fu;
    return edges != 0 && (edges & (edges - 1)) == 0;
}

} // namespace pn::banner
