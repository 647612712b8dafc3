// Reaching the test executable's own embedded resources (the application's
// script, compiled and embedded as the tester embeds it).
#pragma once

#include <platform/resources.h>

#include <span>

#include "resources/module_resources.h"

namespace test {

inline std::span<const uint8_t> own_resource(LPCSTR type, int id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (!found)
        return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    return {data, SizeofResource(nullptr, found)};
}

} // namespace test
