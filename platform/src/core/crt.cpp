#include <platform/crt.h>

int _mbscmp(const unsigned char* first, const unsigned char* second) {
    if (!first || !second)
        return _NLSCMPERROR;
    // The code page has one byte per character, so a byte comparison is exact.
    while (*first && *first == *second)
        ++first, ++second;
    return static_cast<int>(*first) - static_cast<int>(*second);
}
