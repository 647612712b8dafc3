/*
 * Turns a pressed key into a virtual key number in two stages. The first looks up the symbol the
 * key gives in the layout now in effect, read without modifiers except on the keypad, and
 * translates it by ranges and a table. Only when that yields 0 does the second stage go by the
 * key's position, taken from its evdev code. The functions keep no state between calls and only
 * query the keymap and state, which must belong together.
 */
#include "display/wayland/wayland_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace pn::display::wayland {

uint32_t virtual_key_of_symbol(xkb_keysym_t symbol) {
    // Both cases give the capital's number: XKB_KEY_c is 2 past XKB_KEY_a, so it returns 'A' + 2,
    // which is 'C'. The range tests rely on each run of symbols being contiguous.
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z)
        return 'A' + (symbol - XKB_KEY_a);
    if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z)
        return 'A' + (symbol - XKB_KEY_A);
    if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9)
        return '0' + (symbol - XKB_KEY_0);
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F24)
        return 0x70 + (symbol - XKB_KEY_F1);
    // Keypad digits keep numbers of their own: 5 on the top row gives 0x35, 5 on the keypad 0x65.
    if (symbol >= XKB_KEY_KP_0 && symbol <= XKB_KEY_KP_9)
        return 0x60 + (symbol - XKB_KEY_KP_0); // NUMPAD0..NUMPAD9
    switch (symbol) {
    case XKB_KEY_BackSpace:
        return 0x08;
    case XKB_KEY_Tab:
    // Shift with Tab commonly produces this symbol; it is still the Tab key.
    case XKB_KEY_ISO_Left_Tab:
        return 0x09;
    case XKB_KEY_Clear:
    case XKB_KEY_KP_Begin:
        return 0x0C;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return 0x0D;
    // The platform tells left from right only where asked; messages carry the
    // generic modifier keys.
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return 0x10;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return 0x11;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
        return 0x12;
    case XKB_KEY_Pause:
        return 0x13;
    case XKB_KEY_Caps_Lock:
        return 0x14;
    case XKB_KEY_Escape:
        return 0x1B;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
        return 0x20;
    // With Num Lock off the keypad sends the KP_ forms, which share the number of the matching
    // navigation key.
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
        return 0x21;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
        return 0x22;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return 0x23;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return 0x24;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return 0x25;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return 0x26;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return 0x27;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return 0x28;
    case XKB_KEY_Print:
        return 0x2C;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
        return 0x2D;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return 0x2E;
    case XKB_KEY_Super_L:
        return 0x5B;
    case XKB_KEY_Super_R:
        return 0x5C;
    case XKB_KEY_Menu:
        return 0x5D;
    case XKB_KEY_KP_Multiply:
        return 0x6A;
    case XKB_KEY_KP_Add:
        return 0x6B;
    case XKB_KEY_KP_Separator:
        return 0x6C;
    case XKB_KEY_KP_Subtract:
        return 0x6D;
    case XKB_KEY_KP_Decimal:
        return 0x6E;
    case XKB_KEY_KP_Divide:
        return 0x6F;
    case XKB_KEY_Num_Lock:
        return 0x90;
    case XKB_KEY_Scroll_Lock:
        return 0x91;
    // Punctuation is listed by its unshifted symbol. A shifted one such as colon ends in the
    // default, so callers should pass the symbol of the lowest level.
    case XKB_KEY_semicolon:
        return 0xBA;
    case XKB_KEY_equal:
        return 0xBB;
    case XKB_KEY_comma:
        return 0xBC;
    case XKB_KEY_minus:
        return 0xBD;
    case XKB_KEY_period:
        return 0xBE;
    case XKB_KEY_slash:
        return 0xBF;
    case XKB_KEY_grave:
        return 0xC0;
    case XKB_KEY_bracketleft:
        return 0xDB;
    case XKB_KEY_backslash:
        return 0xDC;
    case XKB_KEY_bracketright:
        return 0xDD;
    case XKB_KEY_apostrophe:
        return 0xDE;
    case XKB_KEY_less:
        return 0xE2;
    default:
        return 0;
    }
}

// Both codes must name the same key: code in xkb's numbering, evdev_code in the kernel's.
uint32_t virtual_key_of(xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code, uint32_t evdev_code) {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, code);
    const xkb_keysym_t* symbols = nullptr;
    xkb_keysym_t plain = XKB_KEY_NoSymbol;
    // Level 0 is the key without modifiers, so Shift+1 still looks up 1. A key with no symbol
    // there, or several, stays at NoSymbol and is left to the position table.
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &symbols) == 1)
        plain = symbols[0];
    // The keypad types digits or moves the caret as Num Lock says.
    if (plain >= XKB_KEY_KP_Space && plain <= XKB_KEY_KP_9)
        plain = xkb_state_key_get_one_sym(state, code);
    // NoSymbol matches no range or case and gives 0 too. A Cyrillic letter on the US semicolon key
    // also gives 0 here, then gets 0xBA from its position.
    if (const uint32_t key = virtual_key_of_symbol(plain))
        return key;
    // Keys of other layouts that type letters the platform has no key for: the
    // key's place on a US keyboard.
    switch (evdev_code) {
    case KEY_102ND:
        return 0xE2;
    case KEY_SEMICOLON:
        return 0xBA;
    case KEY_EQUAL:
        return 0xBB;
    case KEY_COMMA:
        return 0xBC;
    case KEY_MINUS:
        return 0xBD;
    case KEY_DOT:
        return 0xBE;
    case KEY_SLASH:
        return 0xBF;
    case KEY_GRAVE:
        return 0xC0;
    case KEY_LEFTBRACE:
        return 0xDB;
    case KEY_BACKSLASH:
        return 0xDC;
    case KEY_RIGHTBRACE:
        return 0xDD;
    case KEY_APOSTROPHE:
        return 0xDE;
    default:
        return 0;
    }
}

} // namespace pn::display::wayland
