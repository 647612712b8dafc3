// The few run-time helpers of the platform's C library that Pennora uses.
#pragma once

#include <climits>

// The value _mbscmp gives for a null argument.
#define _NLSCMPERROR INT_MAX

// Exact byte-for-byte comparison of two zero-terminated 8-bit strings, case
// included: negative, zero or positive as the first differing byte (unsigned) is
// smaller or larger. With a null argument: _NLSCMPERROR.
int _mbscmp(const unsigned char* first, const unsigned char* second);
inline int _mbscmp(const char* first, const char* second) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(first),
                   reinterpret_cast<const unsigned char*>(second));
}
