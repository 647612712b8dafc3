// The table of control kinds against what the platform registers and what a
// window of each kind reports, so that the lookups every layer relies on agree.
#include "core/control_kinds.h"
#include "user/window_class.h"

#include <platform/windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Works on its own copy, so the table's name stays as it was. The lambda takes unsigned char
// because std::toupper is undefined for the negative values a plain char may hold.
std::string in_upper_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

TEST(ControlKinds, EachRowIsFoundByItsNameItsAtomAndItsWindows) {
    for (const pn::ControlKindInfo& info : pn::control_kinds()) {
        SCOPED_TRACE(info.class_name);
        // Addresses are compared, here and below: a lookup must return the table's own row, not an
        // equal copy.
        EXPECT_EQ(&pn::control_kind_info(info.kind), &info);
        EXPECT_EQ(pn::control_kind_of_class(info.class_name), &info);
        EXPECT_EQ(pn::control_kind_of_class(in_upper_case(info.class_name)), &info)
            << "class names ignore case";
        // A zero atom marks a kind without one; the test below expects atom 0 to find nothing.
        if (info.template_atom) {
            EXPECT_EQ(pn::control_kind_of_atom(info.template_atom), &info);
        }

        WNDCLASSA registered{};
        // A row marked unregistered must fail here. The checks after it read what a successful
        // call filled in.
        ASSERT_EQ(GetClassInfoA(nullptr, info.class_name, &registered) != FALSE, info.registered);
        if (!info.registered)
            continue;
        EXPECT_EQ(registered.style & ~UINT{CS_GLOBALCLASS}, info.class_style);
        EXPECT_EQ(registered.cbWndExtra, info.extra_bytes);
        const HWND window = CreateWindowExA(0, in_upper_case(info.class_name).c_str(), "", WS_POPUP, 0, 0, 10,
                                            10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(pn::control_kind_of_window(window), &info);
        DestroyWindow(window);
        EXPECT_EQ(pn::control_kind_of_window(window), nullptr) << "a stale handle has no kind";
    }
}

TEST(ControlKinds, OtherNamesAndAtomsHaveNoKind) {
    for (const char* name : {"", "Butto", "Buttons", "#32768", "ListBox2"})
        EXPECT_EQ(pn::control_kind_of_class(name), nullptr) << name;
    // 0x7F and 0x86 lie just outside the predefined class atoms of dialog templates, 0x80 to 0x85.
    for (uint16_t atom : {0x00, 0x7F, 0x86, 0xFFFF})
        EXPECT_EQ(pn::control_kind_of_atom(atom), nullptr) << atom;
}

} // namespace
