// The framework's drawing wrappers: the handle maps behind FromHandle and the
// members too long to be inline. A handle taken by Attach maps to its wrapper
// for as long as it is attached; any other handle asked for gets a temporary
// wrapper, dropped when the drawing system deletes the handle, so that paints
// that select and deselect every frame leave nothing behind.
#include <platform/afx_gdi.h>

#include <memory>
#include <unordered_map>
#include <utility>

#include "framework/wrapper_map.h"
#include "gdi/objects.h"

namespace {

// Device contexts and drawing objects have unrelated wrapper classes, so each kind has its own
// map. The flag records that the release listener is registered.
struct HandleMaps {
    pn::framework::WrapperMap<CGdiObject, HGDIOBJ, &CGdiObject::m_hObject> objects;
    pn::framework::WrapperMap<CDC, HDC, &CDC::m_hDC> dcs;
    bool listening = false;
};

// Declared ahead because maps() registers it and it calls maps() in turn.
void forget_handle(void* handle);

HandleMaps& maps() {
    static HandleMaps* instance = new HandleMaps; // outlives every wrapper at exit
    if (!instance->listening) {
        // Set before the registration, so a call to maps() made during it would not register
        // again.
        instance->listening = true;
        pn::gdi::set_release_listener(forget_handle);
    }
    return *instance;
}

// The listener receives a bare handle without its kind, so both maps are told.
void forget_handle(void* handle) {
    HandleMaps& all = maps();
    all.objects.forget(handle);
    all.dcs.forget(handle);
}

// The exact class matters: the typed FromHandle functions use dynamic_cast and would answer null
// for a plain CGdiObject. Kinds not listed here get no wrapper.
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
    // A handle the drawing system does not know is refused before the map is asked, so no wrapper
    // is made for it.
    if (!object || ::GetObjectType(object) == 0)
        return nullptr;
    // The lambda tells the map how to build a wrapper of the right class. The caller must not keep
    // a temporary one beyond the life of its handle.
    return maps().objects.from_handle(object, [object] { return wrapper_for(object); });
}

// Refusing null lets a creation call be passed straight in: if it fails, the answer is FALSE, as
// in CreateCompatibleBitmap below.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object)
        return FALSE;
    maps().objects.attach(*this, object);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return m_hObject ? maps().objects.detach(*this) : nullptr;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // The wrapper is detached first, so its entry is out of the map before the system deletes the
    // handle.
    return ::DeleteObject(Detach());
}

// A handle of another kind gives null here and not a pointer of the wrong class; the brush, pen
// and font versions work the same way.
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

// The size is in tenths of a point. Without a device context, the screen's resolution is used.
BOOL CFont::CreatePointFont(int tenths, LPCSTR face, CDC* dc) {
    const int dots_per_inch =
        dc && dc->m_hDC ? dc->GetDeviceCaps(LOGPIXELSY) : pn::gdi::screen_caps().dots_per_inch_y;
    LOGFONTA record{};
    // An inch has 72 points, so 720 tenths: size 120 at 96 dots per inch gives 16, stored as -16.
    // A negative height asks for the character height without internal leading. The 64-bit product
    // cannot overflow.
    record.lfHeight = -static_cast<LONG>((static_cast<int64_t>(dots_per_inch) * tenths) / 720);
    record.lfCharSet = DEFAULT_CHARSET;
    if (face) {
        size_t length = 0;
        // Stops one byte short of the field; the record starts out zeroed, so even a cut name ends
        // in a zero.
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
    return maps().dcs.from_handle(dc, [] { return std::make_unique<CDC>(); });
}

BOOL CDC::Attach(HDC dc) {
    if (!dc)
        return FALSE;
    maps().dcs.attach(*this, dc);
    return TRUE;
}

HDC CDC::Detach() {
    return m_hDC ? maps().dcs.detach(*this) : nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

// Answers the object that was selected before, for the caller to select again when done. If it has
// no attached wrapper, the answer is a temporary one.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object || !m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap || !m_hDC)
        return nullptr;
    // The object replaced is of the same kind as the new one, so the typed lookup fits it; this
    // holds for the three overloads below too.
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

// The index decides the kind of object, so the answer is the base class and not a typed wrapper.
CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock || !m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, stock));
}
