// The keyboard's keys as virtual keys under real keymaps, compiled from the
// layouts the desktop uses: what the compositor would send.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "display/wayland/wayland_keys.h"

namespace {

using pn::display::wayland::virtual_key_of;

class Keymap {
public:
    explicit Keymap(const char* layout) {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{nullptr, nullptr, layout, nullptr, nullptr};
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (m_keymap)
            m_state = xkb_state_new(m_keymap);
    }
    ~Keymap() {
        xkb_state_unref(m_state);
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    bool ready() const { return m_state != nullptr; }
    // Holds the modifiers named (Shift, Num Lock) as the compositor reports them.
    void hold(const char* modifier, bool locked = false) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, modifier);
        const xkb_mod_mask_t mask = 1u << index;
        xkb_state_update_mask(m_state, locked ? 0 : mask, 0, locked ? mask : 0, 0, 0, 0);
    }
    uint32_t key(uint32_t evdev) { return virtual_key_of(m_keymap, m_state, evdev + 8, evdev); }

private:
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};

struct KeyCase {
    const char* layout;
    const char* modifier; // held, or nullptr
    bool locked;
    uint32_t evdev;
    uint32_t virtual_key;
};

// Letters follow the layout (German swaps Y and Z), Shift never changes the key
// (">" is the period's key), the keypad types digits only with Num Lock, and
// a key that types a letter no virtual key names (German "ö") falls back to
// its place on a US keyboard.
const KeyCase key_cases[] = {
    {"us", nullptr, false, KEY_A, 'A'},          {"us", "Shift", false, KEY_A, 'A'},
    {"us", "Shift", false, KEY_DOT, 0xBE},       {"us", nullptr, false, KEY_1, '1'},
    {"us", nullptr, false, KEY_F5, 0x74},        {"us", nullptr, false, KEY_ESC, 0x1B},
    {"us", nullptr, false, KEY_RIGHTALT, 0x12},  {"us", nullptr, false, KEY_KP7, 0x24},
    {"us", "Mod2", true, KEY_KP7, 0x67},         {"us", nullptr, false, KEY_KPENTER, 0x0D},
    {"de", nullptr, false, KEY_Y, 'Z'},          {"de", nullptr, false, KEY_Z, 'Y'},
    {"de", nullptr, false, KEY_SEMICOLON, 0xBA}, {"de", nullptr, false, KEY_102ND, 0xE2},
    {"fr", nullptr, false, KEY_Q, 'A'},
};

TEST(WaylandKeys, KeysBecomeTheVirtualKeysOfTheLayout) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.evdev) +
                     (c.modifier ? std::string(" with ") + c.modifier : std::string()));
        Keymap keymap(c.layout);
        ASSERT_TRUE(keymap.ready()) << "the layout did not compile";
        if (c.modifier)
            keymap.hold(c.modifier, c.locked);
        EXPECT_EQ(keymap.key(c.evdev), c.virtual_key);
    }
}

} // namespace
