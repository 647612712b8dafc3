// Invariants that hold in every build, the optimised one included: a broken one
// is a fault of the platform's own, so it says which and where, and stops the
// process before anything runs on from a state that cannot be.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pn::detail {

[[noreturn, gnu::cold]] inline void invariant_failed(const char* condition, const char* why, const char* file,
                                                     int line) {
    std::fprintf(stderr, "pennora: %s:%d: %s (%s does not hold)\n", file, line, why, condition);
    std::abort();
}

} // namespace pn::detail

// PN_CHECK(condition, why): `why` says, for the reader of the report, what went wrong.
#define PN_CHECK(condition, why)                                                                             \
    do {                                                                                                     \
        if (!(condition)) [[unlikely]]                                                                       \
            ::pn::detail::invariant_failed(#condition, why, __FILE__, __LINE__);                             \
    } while (false)
