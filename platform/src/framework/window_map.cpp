// The handle-to-object map. Windows the framework made or took over map to their
// own objects; any other window gets a temporary object on request, which lives
// until that window is destroyed (so a pointer from FromHandle stays usable for as
// long as the window it names).
#include <memory>
#include <unordered_map>

#include <platform/afx_core.h>

#include "framework/window_map.h"
#include "user/window.h"

namespace pn::framework {
namespace {

std::unordered_map<HWND, CWnd*>& permanent() {
    static auto* objects = new std::unordered_map<HWND, CWnd*>;
    return *objects;
}

std::unordered_map<HWND, std::unique_ptr<CWnd>>& temporary() {
    static auto* objects = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
    return *objects;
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

void window_gone(HWND hwnd) {
    if (const auto it = permanent().find(hwnd); it != permanent().end()) {
        it->second->m_hWnd = nullptr;
        permanent().erase(it);
    }
    if (const auto it = temporary().find(hwnd); it != temporary().end()) {
        it->second->m_hWnd = nullptr;
        temporary().erase(it);
    }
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
    const auto it = permanent().find(hwnd);
    return it == permanent().end() ? nullptr : it->second;
}

void map_object(HWND hwnd, CWnd* object) {
    permanent()[hwnd] = object;
}

void unmap_object(HWND hwnd, const CWnd* object) {
    const auto it = permanent().find(hwnd);
    if (it != permanent().end() && it->second == object)
        permanent().erase(it);
}

CWnd* temporary_object(HWND hwnd) {
    auto& objects = temporary();
    if (const auto it = objects.find(hwnd); it != objects.end())
        return it->second.get();
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = hwnd;
    return objects.emplace(hwnd, std::move(object)).first->second.get();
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
