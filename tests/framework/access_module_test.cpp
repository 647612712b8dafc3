// The loader of the accessibility module: what it takes from a module's table
// and what becomes of a program whose module is missing.
#include <gtest/gtest.h>

#include <string>

#include "framework/access_module.h"

namespace {

using pn::framework::load_access_module;
using pn::framework::refusal_of;

int start_nothing(const char*) {
    return 0;
}
void stop_nothing() {}

TEST(AccessModule, OnlyATableOfThisBuildAndLayoutIsTaken) {
    const PnAccessModuleTable good{PN_ACCESS_MODULE_VERSION, sizeof(PnAccessModuleTable),
                                   PN_ACCESS_MODULE_BUILD, start_nothing, stop_nothing};
    EXPECT_EQ(refusal_of(&good), nullptr);
    struct Case {
        const char* what;
        PnAccessModuleTable table;
    };
    const Case refused[] = {
        {"an older layout", {PN_ACCESS_MODULE_VERSION - 1, good.size, good.build, good.start, good.stop}},
        {"a newer layout", {PN_ACCESS_MODULE_VERSION + 1, good.size, good.build, good.start, good.stop}},
        {"a table of another size", {good.version, good.size + 8, good.build, good.start, good.stop}},
        {"another build", {good.version, good.size, "0.9", good.start, good.stop}},
        {"no build", {good.version, good.size, nullptr, good.start, good.stop}},
        {"no start", {good.version, good.size, good.build, nullptr, good.stop}},
        {"no stop", {good.version, good.size, good.build, good.start, nullptr}},
    };
    for (const Case& c : refused)
        EXPECT_NE(refusal_of(&c.table), nullptr) << c.what;
    EXPECT_NE(refusal_of(nullptr), nullptr);
}

// The module this build made is found in the module folder and its table taken.
TEST(AccessModule, TheBuiltModuleIsTaken) {
    EXPECT_NE(load_access_module(PN_ACCESS_MODULE_FILE), nullptr);
}

// A module that is missing leaves nothing loaded and is told once, however
// often it is asked for.
TEST(AccessModule, AMissingModuleIsToldOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_access_module("pn-no-such-access.so"), nullptr);
    EXPECT_EQ(load_access_module("pn-no-such-access.so"), nullptr);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("no accessibility"), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

} // namespace
