// Window classes. A class belongs to the module instance that registered it;
// CS_GLOBALCLASS classes serve every instance. Names compare without regard to
// case, as class names always have.
#include <strings.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "user/window.h"
#include "user/window_class.h"

namespace pn::user {
namespace {

// The vector holds pointers, not records, so a WindowClass keeps its address when the vector
// grows; each Window points straight at its class. The vector itself is never freed, so it
// outlasts static destruction.
std::vector<std::unique_ptr<WindowClass>>& registry() {
    static auto* classes = new std::vector<std::unique_ptr<WindowClass>>;
    return *classes;
}

// The first class gets 0xC000, the next 0xC001.
ATOM g_next_atom = 0xC000;

bool name_matches(const WindowClass& window_class, LPCSTR name) {
    // This test comes first because an atom passed in place of a name is a small integer, and
    // strcasecmp would read it as an address.
    if (IS_INTRESOURCE(name))
        return window_class.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return strcasecmp(window_class.name.c_str(), name) == 0;
}

} // namespace

WindowClass* find_class(LPCSTR name, HINSTANCE instance) {
    if (!name)
        return nullptr;
    // A global match is only remembered while the search goes on, so the instance's own class wins
    // wherever it stands in the registry.
    WindowClass* global = nullptr;
    for (auto& window_class : registry()) {
        if (!name_matches(*window_class, name))
            continue;
        const WNDCLASSA& registered = window_class->registered;
        if (registered.hInstance == instance && !(registered.style & CS_GLOBALCLASS))
            return window_class.get();
        if (registered.style & CS_GLOBALCLASS)
            global = window_class.get();
    }
    return global;
}

} // namespace pn::user

namespace pn {
const ControlKindInfo* control_kind_of_window(HWND hwnd) {
    const user::Window* window = user::window_from_handle(hwnd);
    if (!window || !window->window_class)
        return nullptr;
    return control_kind_of_class(window->window_class->name);
}
} // namespace pn

using namespace pn::user;

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc)
        return 0;
    // Extra bytes from 0 to 4096 are accepted for each count; 4097 or a negative count fails the
    // registration.
    if (wndClass->cbWndExtra < 0 || wndClass->cbClsExtra < 0 || wndClass->cbWndExtra > 4096 ||
        wndClass->cbClsExtra > 4096)
        return 0;
    if (!IS_INTRESOURCE(wndClass->lpszClassName) && wndClass->lpszClassName[0] == '\0')
        return 0;
    if (IS_INTRESOURCE(wndClass->lpszClassName))
        return 0;
    // One name per instance; a global class's name is taken for everyone.
    for (auto& existing : registry()) {
        if (!name_matches(*existing, wndClass->lpszClassName))
            continue;
        // Two instances may each register "Panel" as long as neither class is global. If either
        // one is, the second registration returns 0.
        if (existing->registered.hInstance == wndClass->hInstance ||
            (existing->registered.style & CS_GLOBALCLASS) || (wndClass->style & CS_GLOBALCLASS))
            return 0;
    }
    auto window_class = std::make_unique<WindowClass>();
    window_class->name = wndClass->lpszClassName;
    window_class->atom = g_next_atom++;
    window_class->registered = *wndClass;
    // The caller's string may go away after this call; GetClassInfoA fills the field from `name`
    // instead.
    window_class->registered.lpszClassName = nullptr;
    const ATOM atom = window_class->atom;
    registry().push_back(std::move(window_class));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    auto& classes = registry();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        // A global class too can be removed only by the instance that registered it, though
        // find_class offers it to others.
        if (!name_matches(**it, className) || (*it)->registered.hInstance != instance)
            continue;
        // A class cannot go while windows of it exist.
        if ((*it)->window_count != 0)
            return FALSE;
        classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wndClass) {
    const WindowClass* found = find_class(className, instance);
    if (!found || !wndClass)
        return FALSE;
    *wndClass = found->registered;
    // This points into the class's own string, so it is valid only until the class is
    // unregistered.
    wndClass->lpszClassName = found->name.c_str();
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR className, int maxCount) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !window->window_class || !className || maxCount <= 0)
        return 0;
    const std::string& name = window->window_class->name;
    // One byte is kept for the terminator, which copy() does not write: "Button" with maxCount 5
    // gives "Butt" and returns 4.
    const size_t count = std::min(name.size(), static_cast<size_t>(maxCount - 1));
    name.copy(className, count);
    className[count] = '\0';
    return static_cast<int>(count);
}
