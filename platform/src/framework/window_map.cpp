// The handle-to-object map. Windows the framework made or took over map to their
// own objects; any other window gets a temporary object on request, which lives
// until that window is destroyed (so a pointer from FromHandle stays usable for as
// long as the window it names).
#include <platform/afx_core.h>

#include "framework/window_map.h"
#include "framework/wrapper_map.h"
#include "user/window.h"

namespace pn::framework {
namespace {

WrapperMap<CWnd, HWND, &CWnd::m_hWnd>& objects() {
    static auto* map = new WrapperMap<CWnd, HWND, &CWnd::m_hWnd>; // outlives every window object at exit
    return *map;
}

CWnd* g_hooked = nullptr;
CurrentMessage g_current;

void take_over(HWND hwnd) {
    CWnd* object = g_hooked;
    if (!object)
        return;
    g_hooked = nullptr;
    object->Attach(hwnd);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (previous != &AfxWndProc)
        object->m_pfnSuper = previous;
}

// A destroyed window's object no longer names it, permanent or temporary.
void window_gone(HWND hwnd) {
    if (CWnd* object = objects().attached(hwnd))
        object->m_hWnd = nullptr;
    objects().forget(hwnd);
}

bool pre_translate(MSG* msg) {
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(msg) != FALSE;
    return false;
}

const bool g_listening = [] {
    user::set_creation_listener(&take_over);
    user::set_destruction_listener(&window_gone);
    user::set_message_filter(&pre_translate);
    return true;
}();

} // namespace

CWnd* permanent_object(HWND hwnd) {
    (void)g_listening;
    return objects().attached(hwnd);
}

void map_object(HWND hwnd, CWnd* object) {
    objects().attach(*object, hwnd);
}

HWND unmap_object(CWnd* object) {
    return objects().detach(*object);
}

CWnd* temporary_object(HWND hwnd) {
    return objects().from_handle(hwnd, [] { return std::make_unique<CWnd>(); });
}

const CurrentMessage& current_message() {
    return g_current;
}

void set_current_message(const CurrentMessage& message) {
    g_current = message;
}

void hook(CWnd* object) {
    (void)g_listening;
    g_hooked = object;
}

bool unhook() {
    const bool was_hooked = g_hooked != nullptr;
    g_hooked = nullptr;
    return was_hooked;
}

} // namespace pn::framework

void AfxHookWindowCreate(CWnd* pWnd) {
    pn::framework::hook(pWnd);
}

BOOL AfxUnhookWindowCreate() {
    return pn::framework::unhook() ? TRUE : FALSE;
}
