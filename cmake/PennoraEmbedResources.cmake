# Writes a compiled resource file (INPUT) as a C++ source (OUTPUT) that attaches
# it to the executable's module before main() runs. Run with cmake -P.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Line breaks every 24 bytes keep the generated file readable by tools.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include <platform/resources.h>

namespace {
alignas(4) const unsigned char compiled_resources[${size}] = {
${bytes}
};
[[maybe_unused]] const bool attached =
    PnRegisterModuleResources(nullptr, compiled_resources, sizeof compiled_resources) != 0;
} // namespace
")
