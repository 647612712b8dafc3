// The framework's drawing wrappers: the handle maps behind FromHandle and the
// members too long to be inline. A handle taken by Attach maps to its wrapper
// for as long as it is attached; any other handle asked for gets a temporary
// wrapper, dropped when the drawing system deletes the handle, so that paints
// that select and deselect every frame leave nothing behind.
#include <platform/afx_gdi.h>

#include <memory>
#include <unordered_map>

#include "gdi/objects.h"

namespace {

struct HandleMaps {
    std::unordered_map<void*, CGdiObject*> attached_objects;
    std::unordered_map<void*, std::unique_ptr<CGdiObject>> temporary_objects;
    std::unordered_map<void*, CDC*> attached_dcs;
    std::unordered_map<void*, std::unique_ptr<CDC>> temporary_dcs;
    bool listening = false;
};

void forget_handle(void* handle);

HandleMaps& maps() {
    static HandleMaps* instance = new HandleMaps; // outlives every wrapper at exit
    if (!instance->listening) {
        instance->listening = true;
        pn::gdi::set_release_listener(forget_handle);
    }
    return *instance;
}

void forget_handle(void* handle) {
    HandleMaps& all = maps();
    all.attached_objects.erase(handle);
    all.attached_dcs.erase(handle);
    if (auto found = all.temporary_objects.find(handle); found != all.temporary_objects.end()) {
        found->second->m_hObject = nullptr; // the handle is going; the wrapper must not delete it
        all.temporary_objects.erase(found);
    }
    if (auto found = all.temporary_dcs.find(handle); found != all.temporary_dcs.end()) {
        found->second->m_hDC = nullptr;
        all.temporary_dcs.erase(found);
    }
}

std::unique_ptr<CGdiObject> wrapper_for(HGDIOBJ object) {
    switch (GetObjectType(object)) {
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_PEN:
        return std::make_unique<CPen>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    default:
        return nullptr;
    }
}

} // namespace

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ object) {
    if (!object || ::GetObjectType(object) == 0)
        return nullptr;
    HandleMaps& all = maps();
    if (auto found = all.attached_objects.find(object); found != all.attached_objects.end())
        return found->second;
    if (auto found = all.temporary_objects.find(object); found != all.temporary_objects.end())
        return found->second.get();
    std::unique_ptr<CGdiObject> wrapper = wrapper_for(object);
    if (!wrapper)
        return nullptr;
    wrapper->m_hObject = object;
    CGdiObject* result = wrapper.get();
    all.temporary_objects.emplace(object, std::move(wrapper));
    return result;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object)
        return FALSE;
    m_hObject = object;
    maps().attached_objects[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    if (object) {
        HandleMaps& all = maps();
        if (auto found = all.attached_objects.find(object);
            found != all.attached_objects.end() && found->second == this)
            all.attached_objects.erase(found);
    }
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP bitmap) {
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap));
}
CBrush* PASCAL CBrush::FromHandle(HBRUSH brush) {
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush));
}
CPen* PASCAL CPen::FromHandle(HPEN pen) {
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen));
}
CFont* PASCAL CFont::FromHandle(HFONT font) {
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(font));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CFont::CreatePointFont(int tenths, LPCSTR face, CDC* dc) {
    const int dots_per_inch =
        dc && dc->m_hDC ? dc->GetDeviceCaps(LOGPIXELSY) : pn::gdi::screen_caps().dots_per_inch_y;
    LOGFONTA record{};
    record.lfHeight = -static_cast<LONG>((static_cast<int64_t>(dots_per_inch) * tenths) / 720);
    record.lfCharSet = DEFAULT_CHARSET;
    if (face) {
        size_t length = 0;
        while (length < LF_FACESIZE - 1 && face[length])
            ++length;
        for (size_t index = 0; index < length; ++index)
            record.lfFaceName[index] = face[index];
    }
    return CreateFontIndirect(&record);
}

CDC* PASCAL CDC::FromHandle(HDC dc) {
    if (!dc || GetObjectType(dc) == 0)
        return nullptr;
    HandleMaps& all = maps();
    if (auto found = all.attached_dcs.find(dc); found != all.attached_dcs.end())
        return found->second;
    if (auto found = all.temporary_dcs.find(dc); found != all.temporary_dcs.end())
        return found->second.get();
    auto wrapper = std::make_unique<CDC>();
    wrapper->m_hDC = dc;
    CDC* result = wrapper.get();
    all.temporary_dcs.emplace(dc, std::move(wrapper));
    return result;
}

BOOL CDC::Attach(HDC dc) {
    if (!dc)
        return FALSE;
    m_hDC = dc;
    maps().attached_dcs[dc] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    if (dc) {
        HandleMaps& all = maps();
        if (auto found = all.attached_dcs.find(dc); found != all.attached_dcs.end() && found->second == this)
            all.attached_dcs.erase(found);
    }
    m_hDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object || !m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap || !m_hDC)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !m_hDC)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !m_hDC)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !m_hDC)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock || !m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, stock));
}
