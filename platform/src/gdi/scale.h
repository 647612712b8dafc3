// How a program's logical pixels land on the screen's device pixels. A program
// that never declared that it handles density works at 96 dots per inch; on a
// denser screen its windows are shown at `dots` / 96, drawn at the device's own
// resolution. Logical x has its edge at device floor(x * dots / 96), and logical
// pixel x covers the device pixels [edge(x), edge(x + 1)). Both edges of every
// half-open rectangle map by that one rule, so that fills side by side neither
// gap nor overlap at a fractional scale. `dots` is never below 96: a sparser
// screen shows such programs at 1 to 1.
#pragma once

#include <cstdint>

namespace pn::gdi {

struct Scale {
    int dots = 96;

    static constexpr int kLogicalDots = 96;

    bool identity() const { return dots == kLogicalDots; }
    friend bool operator==(const Scale&, const Scale&) = default;

    // Arguments are coordinates pinned to +-2^28 (clamp_coordinate), so that the
    // product fits 64 bits and the result 32.
    int edge(int64_t logical) const { return static_cast<int>(floor_divide(logical * dots, kLogicalDots)); }
    // The smallest logical edge at or after device edge `device`: the inverse of
    // edge() on the edges it makes.
    int logical_edge(int64_t device) const {
        return static_cast<int>(-floor_divide(-device * kLogicalDots, dots));
    }
    // Logical pixels after which the pattern of device pixels per logical one
    // repeats: 1 at whole scales, 2 at 1.5, 4 at 1.25.
    int period() const { return kLogicalDots / gcd(dots, kLogicalDots); }
    // Where a logical coordinate lies in that pattern, 0 to period() - 1.
    int phase_of(int64_t logical) const {
        const int64_t rest = logical % period();
        return static_cast<int>(rest < 0 ? rest + period() : rest);
    }
    // The logical pixel whose device pixels include `device`.
    int covering(int64_t device) const {
        return static_cast<int>(floor_divide((device + 1) * kLogicalDots - 1, dots));
    }

private:
    static constexpr int gcd(int a, int b) { return b == 0 ? a : gcd(b, a % b); }
    static int64_t floor_divide(int64_t value, int64_t by) {
        const int64_t quotient = value / by;
        return (value % by != 0 && (value < 0) != (by < 0)) ? quotient - 1 : quotient;
    }
};

} // namespace pn::gdi
